/*
 * Drives import_file and export_file through FakeFileDialogs and a TestPlatform with its own
 * scratch root. Each helper starts a command, checks that its dialog is open, answers it as the
 * user would, then waits for the reply the worker sends. The tests check the dialog requests and
 * the bytes read or written. They also check the exact error texts, and that a cancelled or failed
 * command leaves the root folder's entries as they were.
 */
#include "host/commands/file_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "host/commands/base64.h"
#include "host/commands/fake_file_dialogs.h"
#include "host/platform/test_files.h"
#include "host/platform/test_platform.h"

namespace tavrin::host {
namespace {

using common::CommandResult;
using common::Reply;

namespace fs = std::filesystem;
using nlohmann::json;

class FileCommandsTest : public testing::Test {
 protected:
  // A reply the test can wait for; the file work answers from a worker.
  struct Answer {
    // Held by shared_ptr so the reply lambda can be copied, as std::function requires, and so the
    // promise stays alive for a worker that replies after this Answer is gone.
    std::shared_ptr<std::promise<CommandResult>> promise =
        std::make_shared<std::promise<CommandResult>>();
    std::future<CommandResult> future = promise->get_future();
    Reply reply() {
      return [promise = promise](CommandResult result) { promise->set_value(std::move(result)); };
    }
    CommandResult get() {
      // The wait is bounded so that a missing reply becomes a test failure rather than a hung
      // test.
      if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "never replied";
        return std::unexpected(std::string("no reply"));
      }
      return future.get();
    }
  };

  // Runs import_file with the user choosing `chosen` once the dialog is up.
  CommandResult import_choosing(std::expected<std::optional<fs::path>, std::string> chosen) {
    Answer answer;
    import_file(platform_, dialogs_, answer.reply());
    // Checked first because respond calls the pending answer, and calling an empty std::function
    // would throw std::bad_function_call.
    EXPECT_TRUE(dialogs_.is_open());
    dialogs_.respond(std::move(chosen));
    return answer.get();
  }

  CommandResult export_choosing(std::expected<std::optional<fs::path>, std::string> chosen,
                                std::string text) {
    Answer answer;
    export_file(platform_, dialogs_, "tavrin-feeds.opml", std::move(text), answer.reply());
    EXPECT_TRUE(dialogs_.is_open());
    dialogs_.respond(std::move(chosen));
    return answer.get();
  }

  fs::path root() const { return platform_.root(); }

  TestPlatform platform_;
  FakeFileDialogs dialogs_;
};

TEST_F(FileCommandsTest, ImportAnswersTheChosenFilesBytesUndecoded) {
  // A BOM, ISO-8859-1 bytes and a NUL: the page decodes, so nothing is lost.
  const std::string bytes("\xEF\xBB\xBF<opml>Caf\xE9\0</opml>", 21);
  // `bytes` is built with an explicit length, 21 = 3 BOM bytes + "<opml>" 6 + "Caf" 3 + the 0xE9
  // byte + the NUL + "</opml>" 7, since the NUL would otherwise end the string; all 21 must come
  // back through base64.
  write_bytes(root() / "feeds.OPML", bytes);

  EXPECT_EQ(import_choosing(root() / "feeds.OPML"),
            CommandResult(json(base64_encode(bytes)).dump()));
  ASSERT_EQ(dialogs_.open_requests.size(), 1u);
  EXPECT_EQ(dialogs_.open_requests[0].title, "Import OPML");
  EXPECT_EQ(dialogs_.open_requests[0].filter.name, "OPML and XML files");
  EXPECT_EQ(dialogs_.open_requests[0].filter.extensions, (std::vector<std::string>{"opml", "xml"}));
}

TEST_F(FileCommandsTest, ImportFailuresAreErrorStrings) {
  fs::create_directory(root() / "folder.opml");
  // Sparse, so the test does not write 32 MiB.
  {
    // An empty file extended to one byte past kMaxImportBytes, so only the size limit can refuse
    // it.
    std::ofstream(root() / "huge.opml");
    fs::resize_file(root() / "huge.opml", kMaxImportBytes + 1);
  }

  // Each call opens a fresh dialog; the text after "Failed to read file: " is the OS's description
  // of each failure.
  EXPECT_EQ(import_choosing(std::nullopt), CommandResult("null"));
  EXPECT_EQ(import_choosing(root() / "missing.opml"),
            CommandResult(std::unexpected("Failed to read file: No such file or directory")));
  EXPECT_EQ(import_choosing(root() / "folder.opml"),
            CommandResult(std::unexpected("Failed to read file: Is a directory")));
  EXPECT_EQ(import_choosing(root() / "huge.opml"),
            CommandResult(std::unexpected("Failed to read file: File too large")));
  EXPECT_EQ(import_choosing(std::unexpected(std::string("the window is closed"))),
            CommandResult(std::unexpected("Failed to show file dialog: the window is closed")));
}

TEST_F(FileCommandsTest, ExportWritesTheTextWhereTheUserChose) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml>\xE2\x82\xAC</opml>\n";
  const fs::path path = root() / "tavrin-feeds.opml";

  EXPECT_EQ(export_choosing(path, text), CommandResult(json(path.string()).dump()));
  EXPECT_EQ(read_bytes(path), text);
  ASSERT_EQ(dialogs_.save_requests.size(), 1u);
  EXPECT_EQ(dialogs_.save_requests[0].title, "Export OPML");
  EXPECT_EQ(dialogs_.save_requests[0].suggested_name, "tavrin-feeds.opml");
  EXPECT_EQ(dialogs_.save_requests[0].filter.extensions, (std::vector<std::string>{"opml", "xml"}));

  // Replacing keeps the file's permissions; a link keeps pointing at it.
  fs::permissions(path, fs::perms(0600));
  fs::create_symlink(path, root() / "link.opml");
  // Choosing the link writes through it: afterwards link.opml is still a link, the target holds
  // the new text, and its 0600 mode is kept.
  EXPECT_TRUE(export_choosing(root() / "link.opml", "second").has_value());
  EXPECT_TRUE(fs::is_symlink(root() / "link.opml"));
  EXPECT_EQ(read_bytes(path), "second");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));

  // Cancelling writes nothing.
  EXPECT_EQ(export_choosing(std::nullopt, "third"), CommandResult("null"));
  EXPECT_EQ(read_bytes(path), "second");
  // Two entries, the file and the link: neither replacement nor the cancelled export left a
  // temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root()), fs::directory_iterator()), 2);
}

TEST_F(FileCommandsTest, ExportFailuresLeaveNothingHalfWritten) {
  const fs::path folder = root() / "taken.opml";
  fs::create_directory(folder);
  write_bytes(folder / "inside", "kept");

  EXPECT_EQ(export_choosing(root() / "missing" / "feeds.opml", "text"),
            CommandResult(std::unexpected("Failed to write file: No such file or directory")));
  // A directory as the target fails, and the file inside it keeps its content.
  EXPECT_EQ(export_choosing(folder, "text"),
            CommandResult(std::unexpected("Failed to write file: Is a directory")));
  EXPECT_EQ(read_bytes(folder / "inside"), "kept");
  // A failed dialog starts no worker; the single entry counted next is the taken.opml folder
  // alone.
  EXPECT_EQ(export_choosing(std::unexpected(std::string("no display")), "text"),
            CommandResult(std::unexpected("Failed to show file dialog: no display")));
  // No temporary file is left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(root()), fs::directory_iterator()), 1);
}

TEST(SuggestedFileName, OnlyANameWithoutFolders) {
  // The empty name and names that merely contain dots pass; only separators, a drive colon, or the
  // whole names "." and ".." fail.
  for (std::string_view name : {"tavrin-feeds.opml", "feeds", ".hidden.opml", "a..b", "caf\u00e9",
                                "", "name with spaces.opml"}) {
    EXPECT_TRUE(is_base_name(name)) << name;
  }
  // The trailing-slash case shows that a separator anywhere in the name refuses it, not only a
  // leading one.
  for (std::string_view name : {"../feeds.opml", "/etc/cron.d/x", "sub/feeds.opml", "..", ".",
                                "..\\feeds.opml", "C:feeds.opml", "feeds.opml/"}) {
    EXPECT_FALSE(is_base_name(name)) << name;
  }
}

}  // namespace
}  // namespace tavrin::host
