#include "common/stderr_log_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tavrin::common {
namespace {

// Sends everything written to fd 2 into a file until text() is called.
class CapturedStderr {
 public:
  CapturedStderr() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
    ::dup2(::fileno(file_), STDERR_FILENO);
  }
  ~CapturedStderr() {
    restore();
    std::fclose(file_);
  }

  std::string text() {
    restore();
    std::string out;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

  std::FILE* file_;
  int saved_;
};

// The diagnostics users and scripts read keep their exact bytes: the line,
// then one line break, nothing added or escaped.
TEST(StderrLog, WritesEachLineAsItIsWithALineBreak) {
  CapturedStderr captured;
  stderr_log().write_line("Timeout fetching quote for SLOW");
  stderr_log().write_line("");
  stderr_log().write_line("caf\xC3\xA9 100% %s \\n");
  EXPECT_EQ(captured.text(), "Timeout fetching quote for SLOW\n\ncaf\xC3\xA9 100% %s \\n\n");
}

// Workers of concurrent calls log at the same time; no line may be cut
// into by another.
TEST(StderrLog, LinesOfConcurrentWritersStayWhole) {
  constexpr int kWriters = 4;
  constexpr int kLines = 200;
  const std::string long_tail(300, 'x');
  CapturedStderr captured;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < kLines; ++i) stderr_log().write_line(std::to_string(w) + long_tail);
    });
  }
  for (std::thread& writer : writers) writer.join();
  const std::string text = captured.text();
  int lines = 0;
  for (std::size_t start = 0; start < text.size(); ++lines) {
    const std::size_t end = text.find('\n', start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.size(), 1 + long_tail.size());
    EXPECT_EQ(line.substr(1), long_tail);
    start = end + 1;
  }
  EXPECT_EQ(lines, kWriters * kLines);
}

}  // namespace
}  // namespace tavrin::common
