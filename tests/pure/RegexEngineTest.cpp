// The regular-expression library as the program builds it: 8-bit, with the
// just-in-time compiler on this processor, and limits that stop a pattern that would
// otherwise run for ever.
#include <gtest/gtest.h>
#include <pcre2.h>
#include <memory>
#include <string>

namespace
{
struct CodeDeleter
{
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using Code = std::unique_ptr<pcre2_code, CodeDeleter>;

// Gives an empty pointer for a bad pattern and drops the error and offset, so callers check the
// result before use.
Code Compile(const char* pattern, uint32_t options = 0)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    return Code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, options, &error,
                              &offset, nullptr));
}

// Returns one more than the highest group that matched, or a negative PCRE2 code. The match data
// is freed here, so callers learn no positions.
int Match(const Code& code, const std::string& subject, pcre2_match_context* context = nullptr)
{
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code.get(), nullptr);
    const int result = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                                   0, 0, data, context);
    pcre2_match_data_free(data);
    return result;
}
} // namespace

TEST(RegexEngineTest, PatternsCompileToMachineCodeAndMatch)
{
    Code code = Compile("(\\d{4})-(\\d\\d)-\\d\\d \\S+ \\[\\d+\\] (ERROR|FATAL)", PCRE2_CASELESS);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE), 0);
    size_t jitSize = 0;
    ASSERT_EQ(pcre2_pattern_info(code.get(), PCRE2_INFO_JITSIZE, &jitSize), 0);
    // A size above 0 shows that machine code exists, so the matches below can run it.
    EXPECT_GT(jitSize, 0u);
    // The whole match and the three groups make 4; "error" fits ERROR through PCRE2_CASELESS.
    EXPECT_EQ(Match(code, "2008-11-03 10:00:00,000 [12] error Reved.Setup - x"), 4);
    EXPECT_EQ(Match(code, "2008-11-03 10:00:00,000 [12] INFO  Reved.Setup - x"), PCRE2_ERROR_NOMATCH);
}

TEST(RegexEngineTest, AMatchLimitEndsACatastrophicPattern)
{
    // The 40 letters can be split among the repeats in 2^39 ways, and the final b makes each of
    // them fail at $.
    Code code = Compile("^(a+)+$");
    ASSERT_NE(code, nullptr);
    const std::string subject = std::string(40, 'a') + "b";
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, 100000);
    pcre2_set_depth_limit(context, 1000);
    EXPECT_EQ(Match(code, subject, context), PCRE2_ERROR_MATCHLIMIT) << "interpreted";
    // From here pcre2_match runs the machine code with the same context, so the match limit has to
    // hold for both ways of running.
    ASSERT_EQ(pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE), 0);
    EXPECT_EQ(Match(code, subject, context), PCRE2_ERROR_MATCHLIMIT) << "machine code";
    pcre2_match_context_free(context);
}

TEST(RegexEngineTest, ABadPatternGivesItsErrorAndOffset)
{
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("abc(def"), PCRE2_ZERO_TERMINATED, 0,
                                     &error, &offset, nullptr);
    EXPECT_EQ(code, nullptr);
    // The missing parenthesis shows only at the end of the pattern, after its 7 characters.
    EXPECT_EQ(offset, 7u);
    PCRE2_UCHAR text[256];
    ASSERT_GT(pcre2_get_error_message(error, text, sizeof(text)), 0);
    EXPECT_NE(std::string(reinterpret_cast<char*>(text)).find("missing closing parenthesis"),
              std::string::npos);
}
