# Read by cpack before it packs.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "A Debian package installs under /usr, and the programs look for their "
                      "settings under the prefix they were built for: configure the build with "
                      "-DCMAKE_INSTALL_PREFIX=/usr (scripts/build.sh does).")
endif()
