/*
 * Tests read_page_call, which turns the page's JSON envelope into a command name and its
 * arguments, and page_answer, which wraps a command result as an object with an ok member or an
 * error member.
 */
#include "host/page_calls.h"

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
  // An envelope without args is accepted, with null arguments.
  EXPECT_TRUE(bare->args.is_null());
}

TEST(ReadPageCall, RefusesEnvelopesWithoutACommandName) {
  // Empty text, invalid JSON, a non-object, and a command that is missing or not a string are all
  // refused.
  for (std::string_view envelope : {"", "not json", "[]", "\"load_app_data\"", R"({"args":{}})",
                                    R"({"command":7})", R"({"command":null})"}) {
    EXPECT_FALSE(read_page_call(envelope).has_value()) << envelope;
  }
}

TEST(PageAnswer, WrapsResultsAndErrors) {
  EXPECT_EQ(json::parse(page_answer(CommandResult("null"))), json({{"ok", nullptr}}));
  // A result holding a JSON string stays a string under ok; the text inside it is not parsed
  // further.
  EXPECT_EQ(json::parse(page_answer(CommandResult(R"("{\"feeds\":[]}")"))),
            json({{"ok", R"({"feeds":[]})"}}));
  // An error is the bare text, quotes and all.
  const std::string error = "Failed to write data: \"disk\" full";
  EXPECT_EQ(json::parse(page_answer(std::unexpected(error))), json({{"error", error}}));
}

TEST(PageAnswer, KeepsErrorsWithBrokenUtf8Deliverable) {
  // An error with a byte that is not valid UTF-8 still yields an answer that parses, with a string
  // error.
  const auto answer = json::parse(page_answer(std::unexpected(std::string("bad \xff byte"))));
  EXPECT_TRUE(answer["error"].is_string());
}

}  // namespace
}  // namespace tavrin::host
