#include "host/shell/page_calls.h"

#include <gtest/gtest.h>

namespace tavrin::host {
namespace {

using nlohmann::json;

TEST(ReadPageCall, TakesTheCommandAndItsArguments) {
  const auto call = read_page_call(R"({"command":"save_app_data","args":{"data":"{}"}})");
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->command, "save_app_data");
  EXPECT_EQ(call->args, json({{"data", "{}"}}));

  const auto bare = read_page_call(R"({"command":"load_app_data"})");
  ASSERT_TRUE(bare.has_value());
  EXPECT_TRUE(bare->args.is_null());
}

TEST(ReadPageCall, RefusesEnvelopesWithoutACommandName) {
  for (std::string_view envelope : {"", "not json", "[]", "\"load_app_data\"", R"({"args":{}})",
                                    R"({"command":7})", R"({"command":null})"}) {
    EXPECT_FALSE(read_page_call(envelope).has_value()) << envelope;
  }
}

// The page sends what it is given; the bridge refuses deep arguments, so
// reading them must not recurse once per level.
TEST(ReadPageCall, ReadsArgumentsOfAnyDepthWithoutRecursion) {
  constexpr std::size_t kDepth = 200'000;
  const std::string envelope = R"({"command":"open_url","args":{"url":)" +
                               std::string(kDepth, '[') + std::string(kDepth, ']') + "}}";
  const auto call = read_page_call(envelope);
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->command, "open_url");
  EXPECT_TRUE(call->args["url"].is_array());
}

TEST(CommandNotFound, NamesTheCommand) {
  EXPECT_EQ(command_not_found("open_file"), "command open_file not found");
}

}  // namespace
}  // namespace tavrin::host
