// What both programs make sure of about their standard streams before anything else runs.
#pragma once

namespace process {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file the program
// or a library opens later (the database engine's lock files) takes their number and receives what
// is printed. Ignores SIGPIPE, so that writing to a reader that has gone fails that write instead
// of ending the program: a finished run's exit status never depends on who reads its output.
void PrepareStandardStreams();

}  // namespace process
