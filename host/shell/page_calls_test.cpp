#include "host/shell/page_calls.h"

#include <gtest/gtest.h>

namespace tavrin::host {
namespace {

// The name is read; the argument text goes on as it came, unread, to be
// parsed where the command runs (even when it is no JSON at all).
TEST(ReadPageCall, TakesTheNameAndHandsTheArgumentTextOnUnread) {
  const struct {
    std::string_view envelope;
    std::string_view command;
    std::string_view args;
  } cases[] = {
      {"\"save_app_data\"\n{\"data\":\"{}\"}", "save_app_data", "{\"data\":\"{}\"}"},
      {"\"load_app_data\"\nnull", "load_app_data", "null"},
      {"\"store_entries\"\n{\"items\":[{\"text\":\"a\\nb\"}]}", "store_entries",
       "{\"items\":[{\"text\":\"a\\nb\"}]}"},
      {"\"open_url\"\n{not json\nat all", "open_url", "{not json\nat all"},
      {"\"a\\nb\"\n{}", "a\nb", "{}"},
      {"\"x\"\n", "x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.envelope);
    const auto call = read_page_call(c.envelope);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->command, c.command);
    EXPECT_EQ(call->args, c.args);
  }
}

TEST(ReadPageCall, RefusesEnvelopesWithoutACommandName) {
  for (std::string_view envelope :
       {"", "not json", "\"load_app_data\"", "load_app_data\nnull", "[]\nnull", "7\nnull",
        "null\n{}", "{\"command\":\"load_app_data\"}\nnull",
        "{\"command\":\"load_app_data\",\"args\":null}"}) {
    EXPECT_EQ(read_page_call(envelope),
              std::unexpected(std::string("invalid host call: a command name is required")))
        << envelope;
  }
}

TEST(CommandNotFound, NamesTheCommand) {
  EXPECT_EQ(command_not_found("open_file"), "command open_file not found");
}

}  // namespace
}  // namespace tavrin::host
