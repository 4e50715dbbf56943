/*
 * Runs the command-line parser on short argument lists and checks the two content folder options,
 * alone, together and absent. The parser returns either a CommandLine or an error text, so the
 * tests ask which one it holds before reading it.
 */
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rubble::test {
namespace {

std::variant<CommandLine, std::string> Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "rubble");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, TheContentFoldersAreGivenApart) {
  struct Case {
    std::vector<const char*> args;
    std::optional<std::filesystem::path> content;
    std::optional<std::filesystem::path> generated;
  };
  // An empty value still counts as given: --generated "" yields an empty path, not nullopt.
  const Case cases[] = {
      {{"--headless"}, std::nullopt, std::nullopt},
      {{"--content", "mine"}, "mine", std::nullopt},
      {{"--content", "mine", "--generated", "made"}, "mine", "made"},
      {{"--generated", ""}, std::nullopt, ""},
  };
  for (const Case& each : cases) {
    const auto parsed = Parse(each.args);
    // The streamed get runs only on failure, when the variant does hold the text; otherwise it
    // would throw.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(parsed)) << std::get<std::string>(parsed);
    EXPECT_EQ(std::get<CommandLine>(parsed).content, each.content);
    EXPECT_EQ(std::get<CommandLine>(parsed).generated, each.generated);
  }
  const auto missing = Parse({"--generated"});
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  EXPECT_EQ(std::get<std::string>(missing), "--generated needs a value");
}

}  // namespace
}  // namespace rubble::test
