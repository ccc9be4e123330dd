/*
 * Test doubles and file helpers. ScriptedPrompts logs each box and answers from a queue. TempDir
 * owns a unique folder from creation to destruction. The two file functions throw rather than
 * return partial data.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sonarium::test {

PromptAnswer ScriptedPrompts::Show(std::string_view title, std::string_view text, PromptIcon icon,
                                   PromptButtons buttons) {
  shown_.push_back({std::string(title), std::string(text), icon, buttons});
  // An empty script never blocks a test: the box gets its affirmative answer, and it is still
  // recorded in shown_.
  if (script_.empty()) return AffirmativeAnswer(buttons);
  const PromptAnswer answer = script_.front();
  script_.pop_front();
  return answer;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "sonarium-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX inside the buffer, so pattern holds the created name
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are added back first so remove_all can enter folders a test made read-only;
  // the error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileOrDie(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileOrDie(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Checked after the write, so a failed open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace sonarium::test
