#include "cli/CddbCommand.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cd/CDdevice.h"
#include "cd/CDinfo.h"
#include "cd/CddbClient.h"
#include "cd/PosixTransport.h"
#include "cd/ServerAddress.h"
#include "cd/SimulatedCdBackend.h"
#include "cd/XmcdText.h"
#include "cli/DiscCommands.h"
#include "platform/AsciiText.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"

namespace sonarium::cli {
namespace {

struct CddbArguments {
  std::string server;
  std::optional<ServerAddress> proxy;
  std::string email;
  std::string command;
  std::string toc;
  std::vector<int> dataTracks;
  std::string category;
  std::string discId;
};

// The window's rule for an address: one '@', not first or last, and no '+' (it would split the
// greeting); control characters could break the request's header lines.
bool IsUsableEmail(const std::string& email) {
  const size_t at = email.find('@');
  if (at == std::string::npos || at == 0 || at + 1 == email.size()) return false;
  if (email.find('@', at + 1) != std::string::npos || email.find('+') != std::string::npos)
    return false;
  for (char c : email)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

bool IsHexDiscId(const std::string& text) {
  if (text.empty() || text.size() > 8) return false;
  for (char c : text)
    if (ascii::HexDigitValue(c) < 0) return false;
  return true;
}

std::optional<int> ParseNumber(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Fills parsed from args; an error text for a usage error.
std::optional<std::string> ParseArguments(const Args& args, CddbArguments& parsed) {
  size_t i = 0;
  for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
    if (i + 1 >= args.size()) return args[i] + " needs a value";
    const std::string& value = args[i + 1];
    if (args[i] == "--server") {
      if (!ParseServerAddress(value)) return "'" + value + "' is not a HOST or HOST:PORT";
      parsed.server = value;
    } else if (args[i] == "--proxy") {
      parsed.proxy = ParseServerAddress(value, 0);
      if (!parsed.proxy || parsed.proxy->port == 0)
        return "--proxy needs HOST:PORT with a port from 1 to 65535";
    } else if (args[i] == "--email") {
      parsed.email = ascii::Trim(value);
      if (!IsUsableEmail(parsed.email)) return "'" + value + "' is not a usable e-mail address";
    } else {
      return "unknown option '" + args[i] + "'";
    }
    ++i;
  }
  if (i >= args.size()) return "a COMMAND is missing";
  parsed.command = args[i++];
  if (parsed.command == "sites" || parsed.command == "categories") {
    if (i != args.size()) return parsed.command + " takes no arguments";
  } else if (parsed.command == "query") {
    for (; i < args.size(); ++i) {
      if (args[i] == "--toc" && i + 1 < args.size()) {
        parsed.toc = args[++i];
      } else if (args[i] == "--data" && i + 1 < args.size()) {
        const std::optional<int> track = ParseNumber(args[++i]);
        if (!track) return "'" + args[i] + "' is not a track number";
        parsed.dataTracks.push_back(*track);
      } else {
        return "unexpected argument '" + args[i] + "'";
      }
    }
    if (parsed.toc.empty()) return "query needs --toc";
  } else if (parsed.command == "read") {
    if (args.size() - i != 2) return "read needs CATEGORY and DISCID";
    parsed.category = args[i];
    parsed.discId = args[i + 1];
    if (parsed.category.empty() || parsed.category.find_first_of(" \t") != std::string::npos)
      return "'" + parsed.category + "' is not a category";
    if (!IsHexDiscId(parsed.discId)) return "'" + parsed.discId + "' is not a disc id (hexadecimal)";
  } else {
    return "unknown cddb command '" + parsed.command + "'";
  }
  return std::nullopt;
}

// What the window would show, on the terminal: boxes on standard error through the prompts; the
// proxy password dialog has no counterpart, so its question is explained instead.
class TerminalView final : public CddbClientView {
 public:
  explicit TerminalView(Prompts& prompts) : prompts_(prompts) {}
  void ShowStatus(std::string_view) override {}
  void RequestEnded(RequestKind, bool succeeded) override { succeeded_ = succeeded; }
  bool AskProxyCredentials(std::string_view host, std::string_view realm,
                           ProxyCredentials&) override {
    prompts_.Fail("Enter Network Password",
                  "The proxy " + std::string(host) +
                      (realm.empty() ? "" : " (realm " + std::string(realm) + ")") +
                      " asks for a user name and password.  Give them in the http_proxy "
                      "setting: http://USER:PASSWORD@HOST:PORT/");
    return false;
  }
  bool Succeeded() const { return succeeded_; }

 private:
  Prompts& prompts_;
  bool succeeded_ = false;
};

// The disc of a table of contents in the simulated drive, identified as the player does it.
struct TocDisc {
  ManualClock driveClock;
  SimulatedCdBackend drive{driveClock};
  CDdevice device{drive, driveClock};
};

int PrintResults(const CddbArguments& parsed, const CddbClient& client, const CDinfo& info) {
  if (parsed.command == "sites") {
    for (const std::string& name : client.SiteNames()) std::printf("%s\n", name.c_str());
  } else if (parsed.command == "categories") {
    for (const std::string& name : client.Categories()) std::printf("%s\n", name.c_str());
  } else if (parsed.command == "query") {
    if (info.MatchLines().empty()) std::printf("no match\n");
    for (const std::string& line : info.MatchLines())
      std::printf("%s\t%s\t%s\n", GetWord(line, 1).c_str(), GetWord(line, 2).c_str(),
                  GetWord(line, 3, true).c_str());
  } else {
    return PrintReadAnswer(client.ResponseLines(), "The server's answer");
  }
  return kExitOk;
}

}  // namespace

int RunCddb(const Args& args) {
  const CliCommand& self = *FindCommand("cddb");
  CddbArguments parsed;
  if (std::optional<std::string> error = ParseArguments(args, parsed)) return UsageError(self, *error);

  TocDisc disc;
  if (parsed.command == "query") {
    CdToc toc;
    if (auto error = ParseTocText(parsed.toc, toc)) return UsageError(self, *error);
    for (int track : parsed.dataTracks) {
      if (track < toc.firstTrack || track > toc.lastTrack)
        return UsageError(self, "there is no track " + std::to_string(track) + " to mark as data");
      toc.tracks[static_cast<size_t>(track - toc.firstTrack)].data = true;
    }
    disc.drive.InsertDisc(toc);
  }
  StreamPrompts prompts(stderr);
  CDinfo info(disc.device);
  if (parsed.command == "query") {
    if (!OpenDeviceWithReport(disc.device, std::string(SimulatedCdBackend::kDriveName), prompts))
      return kExitFailure;
    if (info.ReadDisc() == 0) {
      std::fprintf(stderr, "sonarium-cli: the disc has no audio tracks: there is nothing to query\n");
      return kExitFailure;
    }
  } else if (parsed.command == "read") {
    info.SetMatches({parsed.category + " " + ascii::ToLower(parsed.discId)}, {""});
    info.SelectMatch(0);
  }

  PosixTransport transport;
  TerminalView view(prompts);
  CddbClient client(info, transport, prompts, view, SystemClock());
  if (parsed.proxy) {
    InetOptStruct& options = client.InternetOptions();
    options.automatic = false;
    options.proxyHost = parsed.proxy->host;
    options.proxyPort = parsed.proxy->port;
  }
  client.SetEmail(parsed.email);
  client.SetCurrentHost(parsed.server);
  const RequestKind kind = parsed.command == "sites"        ? RequestKind::Sites
                           : parsed.command == "categories" ? RequestKind::Categories
                           : parsed.command == "query"      ? RequestKind::Query
                                                            : RequestKind::Read;
  if (client.InitiateRequest(kind) == CddbClient::StartResult::NotStarted) return kExitFailure;
  transport.RunUntil([&] { return client.Idle(); });
  if (!view.Succeeded()) return kExitFailure;
  return PrintResults(parsed, client, info);
}

}  // namespace sonarium::cli
