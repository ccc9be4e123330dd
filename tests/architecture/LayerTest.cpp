// Every #include of src/ against the layer order of src/Layers.txt: nothing includes upward or
// sideways, and the GUI-free core includes nothing of Qt. And the library's private state stays
// inside library/: no code elsewhere (tests, benchmarks and fuzz targets included) includes its
// private headers or reaches for LibraryDB's private object. A failure names the file, the line
// and the rule broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = SONARIUM_SOURCE_DIR;
const fs::path kRepository = SONARIUM_REPOSITORY_DIR;

// Folder name -> layer, 0 the lowest.
std::map<std::string, int> ReadLayers() {
  std::map<std::string, int> layers;
  std::ifstream in(kSource / "Layers.txt");
  std::string line;
  int level = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream folders(line);
    std::string folder;
    while (folders >> folder) layers[folder] = level;
    ++level;
  }
  return layers;
}

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  for (const auto& part : fs::path(path)) parts.push_back(part.string());
  return parts;
}

// Qt code: ui/ folders and the files directly in app/.
bool IsQtPlace(const std::string& path) {
  const std::vector<std::string> parts = Components(path);
  if (parts.empty()) return false;
  if (parts[0] == "app" && parts.size() == 2) return true;
  for (const std::string& part : parts)
    if (part == "ui") return true;
  return false;
}

struct Include {
  int line;
  std::string target;  // between the quotes or angle brackets
  bool angled;
};

std::vector<Include> IncludesOf(const fs::path& file) {
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const size_t hash = line.find_first_not_of(" \t");
    if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) continue;
    const size_t open = line.find_first_of("\"<", hash + 8);
    if (open == std::string::npos) continue;
    const size_t close = line.find(line[open] == '"' ? '"' : '>', open + 1);
    if (close == std::string::npos) continue;
    includes.push_back({number, line.substr(open + 1, close - open - 1), line[open] == '<'});
  }
  return includes;
}

// The rule an include breaks, or "".
std::string Broken(const std::map<std::string, int>& layers, const std::string& file,
                   const Include& include) {
  const std::string folder = Components(file).front();
  const bool core = !IsQtPlace(file);
  if (include.angled) {
    if (core && !include.target.empty() && (include.target[0] == 'Q' || include.target.rfind("qt", 0) == 0))
      return "the GUI-free core includes no Qt header";
    return "";
  }
  const std::vector<std::string> parts = Components(include.target);
  if (parts.size() < 2) return "";  // generated headers of the build folder (BuildInfo.h)
  const auto target = layers.find(parts[0]);
  if (target == layers.end()) return parts[0] + "/ is in no layer of Layers.txt";
  if (core && IsQtPlace(include.target))
    return "the GUI-free core includes nothing of ui/ folders or app/'s Qt files";
  if (parts[0] == folder) return "";
  const int own = layers.at(folder);
  if (target->second > own) return folder + "/ may not include " + parts[0] + "/, a layer above it";
  if (target->second == own) return folder + "/ may not include " + parts[0] + "/, a layer beside it";
  return "";
}

TEST(LayerTest, EveryIncludeFollowsTheLayerOrder) {
  const std::map<std::string, int> layers = ReadLayers();
  ASSERT_FALSE(layers.empty()) << "no layers in " << (kSource / "Layers.txt");
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string file = fs::relative(entry.path(), kSource).string();
    if (Components(file).size() < 2) continue;  // files of src/ itself
    ++files;
    if (layers.count(Components(file).front()) == 0) {
      ADD_FAILURE() << "src/" << file << ": its folder is in no layer of Layers.txt";
      continue;
    }
    for (const Include& include : IncludesOf(entry.path())) {
      const std::string rule = Broken(layers, file, include);
      EXPECT_EQ(rule, "") << "src/" << file << ":" << include.line << ": includes "
                          << include.target << ": " << rule;
    }
  }
  EXPECT_GT(files, 100);  // the walk found the tree
}

// Two headers that define a type of the same name make one program hold two different types
// under one name wherever both are linked: the linker keeps one copy of their inline members,
// and the other side reads its objects with the wrong layout.
TEST(LayerTest, NoTypeIsDefinedInTwoHeaders) {
  const std::regex definition(R"(^(?:struct|class|union)\s+(\w+)(?:\s+final)?\s*(?::[^;]*)?\{)");
  std::map<std::string, std::string> definedIn;
  for (const fs::path& root : {kSource, kSource.parent_path() / "tests"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::string line;
      const std::string file = fs::relative(entry.path(), kSource.parent_path()).string();
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, definition)) continue;
        const auto [it, first] = definedIn.emplace(match[1], file + ":" + std::to_string(number));
        EXPECT_TRUE(first) << file << ":" << number << ": " << match[1] << " is defined in "
                           << it->second << " too";
      }
    }
  }
  EXPECT_GT(definedIn.size(), 50u);  // the walk found the types
}

bool IsCode(const fs::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".h" || extension == ".cpp" || extension == ".hpp" || extension == ".cc" ||
         extension == ".inc";
}

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Whether the quote at the offset opens a raw string: R"delimiter( ... )delimiter", with or
// without an encoding prefix (u8R, uR, UR, LR).
bool OpensRawString(const std::string& text, size_t quote) {
  if (quote == 0 || text[quote - 1] != 'R') return false;
  if (quote < 2) return true;
  const char before = text[quote - 2];
  return !IsIdentifierChar(before) || before == '8' || before == 'u' || before == 'U' ||
         before == 'L';
}

// The code with its comments and the contents of its string and character literals blanked out,
// line breaks kept, so that a search finds only what the compiler sees as code.
std::string CodeOnly(const std::string& text) {
  std::string out = text;
  auto blank = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < out.size(); ++i)
      if (out[i] != '\n') out[i] = ' ';
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      blank(i, end == std::string::npos ? text.size() : end);
      i = end == std::string::npos ? text.size() : end;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? text.size() : end + 2;
      blank(i, stop);
      i = stop;
    } else if (c == '"' && OpensRawString(text, i)) {
      const size_t open = text.find('(', i + 1);
      if (open == std::string::npos) break;
      const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
      const size_t end = text.find(close, open);
      const size_t stop = end == std::string::npos ? text.size() : end + close.size();
      blank(i + 1, stop - 1);
      i = stop;
    } else if (c == '"' || (c == '\'' && (i == 0 || !IsIdentifierChar(text[i - 1])))) {
      // (A quote after a digit or a letter separates digits: 1'000.)
      size_t j = i + 1;
      while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      blank(i + 1, j);
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

int LineOf(const std::string& text, size_t offset) {
  const auto end = text.begin() + static_cast<std::ptrdiff_t>(offset);
  return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// A call of LibraryDB's private Helper() through an object or a pointer.
const std::regex& HelperCall() {
  static const std::regex call(R"((\.|->)\s*Helper\s*\()");
  return call;
}

TEST(LayerTest, TheLibrarysPrivateStateStaysInsideLibrary) {
  const std::vector<std::string> privateHeaders = {"LDBhelper.h", "SLhelper.h"};
  const fs::path library = kSource / "library";
  int files = 0;
  for (const char* root : {"src", "tests", "bench", "fuzz"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kRepository / root)) {
      if (!entry.is_regular_file() || !IsCode(entry.path())) continue;
      const fs::path relative = fs::relative(entry.path(), library);
      if (!relative.empty() && *relative.begin() != "..") continue;  // inside src/library/
      ++files;
      const std::string file = fs::relative(entry.path(), kRepository).string();
      for (const Include& include : IncludesOf(entry.path())) {
        const std::string name = fs::path(include.target).filename().string();
        for (const std::string& header : privateHeaders)
          EXPECT_NE(name, header) << file << ":" << include.line << ": includes " << include.target
                                  << ", which is private to src/library/";
      }
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string code = CodeOnly(std::string(std::istreambuf_iterator<char>(in), {}));
      for (auto it = std::sregex_iterator(code.begin(), code.end(), HelperCall());
           it != std::sregex_iterator(); ++it) {
        ADD_FAILURE() << file << ":" << LineOf(code, static_cast<size_t>(it->position()))
                      << ": calls Helper(), the library's private object (use LibraryDB's public "
                         "members)";
      }
    }
  }
  EXPECT_GT(files, 300);  // the walk found the trees
}

TEST(LayerTest, CodeOnlyBlanksCommentsAndLiterals) {
  const std::string code = CodeOnly(
      "a.Helper(); // b.Helper()\n/* c->Helper() */ s = \"d.Helper()\\\"\"; x = 1'000;\n"
      "r = R\"x(e.Helper())\")x\"; c = '\\''; f->Helper();");
  std::vector<int> lines;
  for (auto it = std::sregex_iterator(code.begin(), code.end(), HelperCall());
       it != std::sregex_iterator(); ++it)
    lines.push_back(LineOf(code, static_cast<size_t>(it->position())));
  EXPECT_EQ(lines, (std::vector<int>{1, 3}));
}

}  // namespace
