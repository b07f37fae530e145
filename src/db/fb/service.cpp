#include "db/fb/service.h"

#include <algorithm>
#include <vector>

#include "db/fb/client.h"

namespace db::fb {
namespace {

// Room for one answer of the services manager; a clumplet's length has two bytes.
constexpr std::size_t kAnswerSize = 65000;
// The most a restore sends at once: a clumplet's length has two bytes.
constexpr std::size_t kMaxChunk = 32768;

unsigned ReadLittleEndian(const unsigned char* bytes, int length) {
  unsigned value = 0;
  for (int i = 0; i < length; ++i) value |= static_cast<unsigned>(bytes[i]) << (8 * i);
  return value;
}

// The services manager's answer to one query, as far as the streaming needs it.
struct Answer {
  const unsigned char* data = nullptr;  // isc_info_svc_to_eof's or isc_info_svc_line's bytes
  std::size_t data_length = 0;
  bool data_item = false;     // the answer held the data item at all
  bool more_pending = false;  // the service is still running: truncated, not ready, timed out
  unsigned stdin_wanted = 0;  // isc_info_svc_stdin: bytes the service wants to read now
};

Answer ParseAnswer(const unsigned char* answer, std::size_t size) {
  Answer result;
  const unsigned char* p = answer;
  const unsigned char* const end = answer + size;
  while (p < end && *p != isc_info_end) {
    const unsigned char item = *p++;
    switch (item) {
      case isc_info_svc_to_eof:
      case isc_info_svc_line:
        if (end - p < 2) return result;
        result.data_length = ReadLittleEndian(p, 2);
        result.data = p + 2;
        result.data_item = true;
        p += 2 + result.data_length;
        break;
      case isc_info_svc_stdin:
        if (end - p < 4) return result;
        result.stdin_wanted = ReadLittleEndian(p, 4);
        p += 4;
        break;
      case isc_info_truncated:
      case isc_info_data_not_ready:
      case isc_info_svc_timeout:
        result.more_pending = true;
        break;
      default:  // nothing else was asked for
        return result;
    }
  }
  return result;
}

}  // namespace

ServiceAddress ServiceAddressOf(const std::string& database_name) {
  // As the client splits a connection string: a host before the first ':' (not at the start).
  const std::size_t colon = database_name.find(':');
  if (colon == std::string::npos || colon == 0) return {"service_mgr", database_name};
  return {database_name.substr(0, colon + 1) + "service_mgr", database_name.substr(colon + 1)};
}

Service Service::Attach(const std::string& manager, const Login& login) {
  Status status;
  const Owner<Firebird::IXpbBuilder> spb(
      Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::SPB_ATTACH, nullptr, 0));
  spb->insertTag(&status, isc_spb_utf8_filename);
  spb->insertString(&status, isc_spb_user_name, login.user.c_str());
  spb->insertString(&status, isc_spb_password, login.password.c_str());
  return Service(Provider()->attachServiceManager(
      &status, manager.c_str(), spb->getBufferLength(&status), spb->getBuffer(&status)));
}

void Service::BackUp(const std::string& database, const BackupSink& sink) {
  Status status;
  {
    const Owner<Firebird::IXpbBuilder> spb(
        Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
    spb->insertTag(&status, isc_action_svc_backup);
    spb->insertString(&status, isc_spb_dbname, database.c_str());
    spb->insertString(&status, isc_spb_bkp_file, "stdout");
    service_->start(&status, spb->getBufferLength(&status), spb->getBuffer(&status));
  }
  // Each query returns as much of the stream as fits; an empty one with nothing pending is its
  // end. A failure of the backup is reported by the query that would have read on.
  const unsigned char items[] = {isc_info_svc_to_eof};
  std::vector<unsigned char> answer(kAnswerSize);
  for (;;) {
    service_->query(&status, 0, nullptr, sizeof items, items, static_cast<unsigned>(answer.size()),
                    answer.data());
    const Answer parsed = ParseAnswer(answer.data(), answer.size());
    if (parsed.data_length > 0) sink(parsed.data, parsed.data_length);
    if (parsed.data_length == 0 && !parsed.more_pending) return;
  }
}

void Service::Restore(const std::string& database, const BackupSource& source) {
  Status status;
  {
    const Owner<Firebird::IXpbBuilder> spb(
        Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::SPB_START, nullptr, 0));
    spb->insertTag(&status, isc_action_svc_restore);
    spb->insertString(&status, isc_spb_bkp_file, "stdin");
    spb->insertString(&status, isc_spb_dbname, database.c_str());
    spb->insertInt(&status, isc_spb_options, isc_spb_res_replace);
    service_->start(&status, spb->getBufferLength(&status), spb->getBuffer(&status));
  }
  // The service says how much it wants to read (isc_info_svc_stdin); the next query sends that
  // much (isc_info_svc_line), an empty line at the end of the backup. The restore is over when
  // the service wants nothing more and has no more output.
  const unsigned char items[] = {isc_info_svc_stdin, isc_info_svc_line};
  std::vector<unsigned char> answer(kAnswerSize);
  std::vector<unsigned char> send(3 + kMaxChunk);
  unsigned send_length = 0;
  for (;;) {
    service_->query(&status, send_length, send_length > 0 ? send.data() : nullptr, sizeof items,
                    items, static_cast<unsigned>(answer.size()), answer.data());
    send_length = 0;
    const Answer parsed = ParseAnswer(answer.data(), answer.size());
    if (parsed.stdin_wanted > 0) {
      const std::size_t wanted = std::min<std::size_t>(parsed.stdin_wanted, kMaxChunk);
      const std::size_t got = source(send.data() + 3, wanted);
      send[0] = isc_info_svc_line;
      send[1] = static_cast<unsigned char>(got & 0xff);
      send[2] = static_cast<unsigned char>(got >> 8);
      send_length = static_cast<unsigned>(3 + got);
      continue;
    }
    if (parsed.data_length == 0 && !parsed.more_pending) return;
  }
}

void Service::Detach() {
  Status status;
  service_->detach(&status);
  service_.Released();
}

}  // namespace db::fb
