// sonarium-cli export: a page of the library as a delimited file, as the export commands of the
// desktop program write it.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/CliCommands.h"
#include "cli/ListingOptions.h"
#include "exchange/DelimitedExport.h"
#include "library/FieldFormats.h"
#include "library/LibraryDB.h"
#include "platform/AsciiText.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/TickClock.h"
#include "playlist/PlaylistDB.h"
#include "playlist/PlaylistSession.h"
#include "views/PageListing.h"

namespace sonarium::cli {
namespace {

enum class Layout { Csv, Tsv, Deckmate, Setcrafter };

struct ExportArgs {
  std::string library;
  std::string out;
  Layout layout = Layout::Csv;
  ListingRequest request;  // the page, its fields and its sorts
  bool everyColumn = false;
  std::string volume;    // contents: the volume's index
  std::string playlist;  // playlist: the playlist file
  ExportEncoding encoding;
};

std::optional<std::string> ParseExportArgs(const Args& args, ExportArgs& out) {
  std::vector<const std::string*> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "--layout" || arg == "--page" || arg == "--filter" ||
                            arg == "--sort" || arg == "--volume" || arg == "--playlist" ||
                            arg == "--code-page";
    if (takesValue && i + 1 == args.size()) return arg + " needs a value";
    if (arg == "--layout") {
      const std::string& layout = args[++i];
      if (layout == "csv")
        out.layout = Layout::Csv;
      else if (layout == "tsv")
        out.layout = Layout::Tsv;
      else if (layout == "dkm")
        out.layout = Layout::Deckmate;
      else if (layout == "setcrafter")
        out.layout = Layout::Setcrafter;
      else
        return "--layout is csv, tsv, dkm or setcrafter, not '" + layout + "'";
    } else if (arg == "--page") {
      const std::string& name = args[++i];
      const auto page = PageNamed(name);
      if (!page) return "--page is tracks, volumes, contents or playlist, not '" + name + "'";
      out.request.page = *page;
    } else if (const OptionTaken option = TakeFilterOrSort(args, i, out.request); option.taken) {
      if (option.problem) return option.problem;
    } else if (arg == "--volume") {
      out.volume = args[++i];
    } else if (arg == "--playlist") {
      out.playlist = args[++i];
    } else if (arg == "--every-column") {
      out.everyColumn = true;
    } else if (arg == "--bom") {
      out.encoding.kind = ExportEncoding::Kind::Utf8WithMark;
    } else if (arg == "--code-page") {
      const std::string& name = args[++i];
      const auto page = text::FindCodePage(name);
      if (!page) return "--code-page names an 8-bit code page ICU knows, not '" + name + "'";
      out.encoding.kind = ExportEncoding::Kind::Legacy;
      out.encoding.codePage = *page;
    } else if (arg.starts_with("--")) {
      return "unknown option '" + arg + "'";
    } else {
      files.push_back(&arg);
    }
  }
  if (files.size() != 2)
    return "expected a library file and an output file (- for standard output)";
  out.library = *files[0];
  out.out = *files[1];
  const ListPage page = out.request.page;
  const bool listPage = page == ListPage::Tracks || page == ListPage::Volumes;
  if (!listPage && (!out.request.filters.empty() || !out.request.sorts.empty()))
    return std::string("--filter and --sort apply to the tracks and volumes pages");
  if (page == ListPage::VolumeContents && out.volume.empty())
    return std::string("--page contents needs --volume INDEX");
  if (page == ListPage::Playlist && out.playlist.empty())
    return std::string("--page playlist needs --playlist FILE");
  if (!out.volume.empty() && page != ListPage::VolumeContents)
    return std::string("--volume belongs to --page contents");
  if (!out.playlist.empty() && page != ListPage::Playlist)
    return std::string("--playlist belongs to --page playlist");
  if (listPage) return CheckListingRequest(out.request);
  return std::nullopt;
}

// The volume whose Index reads as given (letter case ignored); 0 for none.
uint32_t VolumeByIndex(const LibraryDB& library, std::string_view index) {
  for (const DVrec* v : library.VolumeTable()) {
    if (v == nullptr || v->location == 0) continue;
    const std::string text =
        library.StoredPrefix(library.MediaFormats().PositionOf(v->mediaFormat)) +
        FormatVolumeIndexNumber(v->location);
    if (ascii::EqualsNoCase(text, index)) return v->volumeId;
  }
  return 0;
}

ExportColumns ColumnsOf(const ExportArgs& parsed, const GridColumns& page) {
  ExportLayout layout = GenericLayoutOf(parsed.request.page);
  if (parsed.layout == Layout::Deckmate) layout = ExportLayout::Deckmate;
  if (parsed.layout == Layout::Setcrafter) layout = ExportLayout::Setcrafter;
  if (!parsed.everyColumn) return ExportColumnsOf(layout, page);
  // Every column of the page after the layout's own, not only its main columns.
  GridColumns all = page;
  all.mainCount = all.count;
  return ExportColumnsOf(layout, all);
}

}  // namespace

int RunExport(const Args& args) {
  const CliCommand& command = *FindCommand("export");
  ExportArgs parsed;
  if (auto problem = ParseExportArgs(args, parsed)) return UsageError(command, *problem);

  StreamPrompts prompts(stderr);
  LibraryDB library(prompts, SystemClock(), paths::ExecutableDir());
  if (!OpenLibrary(library, parsed.library, prompts)) return kExitFailure;
  ListColumns columns;
  PlaylistDB playlist(library);
  ListContext context{library, columns, &playlist};
  const ListPage page = parsed.request.page;
  if (page == ListPage::Tracks || page == ListPage::Volumes) {
    if (auto problem = ShowListingPage(library, parsed.request, columns))
      return UsageError(command, *problem);
  } else if (page == ListPage::VolumeContents) {
    const uint32_t volume = VolumeByIndex(library, parsed.volume);
    if (volume == 0) return UsageError(command, "no volume has the index '" + parsed.volume + "'");
    library.SelectVolume(volume);
  } else {
    NoPlaylistDialogs dialogs;
    PlaylistSession session(playlist, prompts, dialogs);
    if (!session.RecallFile(parsed.playlist)) return kExitFailure;
  }
  SyncRowCount(context, page);

  const ExportColumns exported = ColumnsOf(parsed, columns.Page(page));
  const ExportForm form = parsed.layout == Layout::Tsv ? ExportForm::Tab : ExportForm::Comma;
  if (parsed.out == "-") {
    const bool written =
        WriteExport(context, page, exported, form, parsed.encoding, [](std::string_view bytes) {
          return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
        });
    if (!written || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "sonarium-cli: %s\n", ExportProblemText("standard output").c_str());
      return kExitFailure;
    }
  } else if (auto error =
                 ExportToFile(context, page, exported, form, parsed.encoding, parsed.out)) {
    prompts.Fail(kExportProblemTitle, *error);
    return kExitFailure;
  }
  // Repairs of a damaged file were reported as error boxes: the export may not be the whole truth.
  return prompts.FailureCount() == 0 ? kExitOk : kExitFailure;
}

}  // namespace sonarium::cli
