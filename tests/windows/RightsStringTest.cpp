/*
 * Checks how a rights string is read: company code, type letter, flags and, after them, the
 * handshake number. The place of the type letter decides everything else, because the company code
 * before it varies in length. The letter also decides how far the flags in the string count: type
 * C takes them as they are, D takes part of them and A none.
 */
#include "platform/rights/RightsString.h"

#include <gtest/gtest.h>

namespace {

struct TypeCase {
    const char* rights;
    int position;
    const char* company;
    const char* type;
};

class UserTypeLetter : public ::testing::TestWithParam<TypeCase> {};

TEST_P(UserTypeLetter, IsFoundInTheOrderCThenDThenA) {
    const TypeCase& c = GetParam();
    const QString rights = QString::fromLatin1(c.rights);
    EXPECT_EQ(RightsString::userTypePosition(rights), c.position);
    EXPECT_EQ(RightsString::companyCode(rights), QString::fromLatin1(c.company));
    EXPECT_EQ(RightsString::userType(rights), QString::fromLatin1(c.type));
}

// Positions count from 1 and the company is whatever stands before the letter, so "12C..." gives 3
// and "12". Without a letter the position is 0 and both texts are empty.
INSTANTIATE_TEST_SUITE_P(RightsStrings, UserTypeLetter,
                         ::testing::Values(TypeCase{"12CSNSSNNNNN0000012345", 3, "12", "C"},
                                           TypeCase{"7DSSSSSNNNN0", 2, "7", "D"},
                                           TypeCase{"5ASSSSSSSSS", 2, "5", "A"},
                                           // a D before a C still yields C: C is looked for first
                                           TypeCase{"9DSSSSCSSSS", 7, "9DSSSS", "C"},
                                           TypeCase{"1234", 0, "", ""}));

TEST(RightsFlags, TypeCTakesItsNineFlags) {
    const RightsFlags f = RightsString::flags(QStringLiteral("5CSNSSSNNNN00000000000000000042"));
    ASSERT_TRUE(f.valid);
    EXPECT_FALSE(f.auditor);
    EXPECT_TRUE(f.yes(1));
    EXPECT_TRUE(f.no(2));
    EXPECT_TRUE(f.yes(3));
    EXPECT_TRUE(f.no(9));
}

TEST(RightsFlags, TypeCWithOnlyEightFlagsIsNotApplied) {
    EXPECT_FALSE(RightsString::flags(QStringLiteral("5CSSSSSSSS")).valid);
}

TEST(RightsFlags, AuditorGetsBrowseAndPrintOnly) {
    const RightsFlags f = RightsString::flags(QStringLiteral("5ASSSSSSSSS"));
    ASSERT_TRUE(f.valid);
    EXPECT_TRUE(f.auditor);
    // The string holds nine S, yet only flags 4 and 5 are set: an auditor's rights are fixed and
    // do not come from the string.
    const std::array<QString, 9> expected = {"N", "N", "N", "S", "S", "N", "N", "N", "N"};
    EXPECT_EQ(f.flag, expected);
}

TEST(RightsFlags, TypeDHasFullRecordRightsAndItsOwnGroupFlags) {
    const RightsFlags f = RightsString::flags(QStringLiteral("5DNNNNNSNSN"));
    ASSERT_TRUE(f.valid);
    // The first five flags are S although the string has N there. Flags 6 to 9 are read from it:
    // S, N, S, N.
    const std::array<QString, 9> expected = {"S", "S", "S", "S", "S", "S", "N", "S", "N"};
    EXPECT_EQ(f.flag, expected);
}

TEST(RightsFlags, TypeDWithoutFlagsIsStillValid) {
    const RightsFlags f = RightsString::flags(QStringLiteral("5D"));
    ASSERT_TRUE(f.valid);
    EXPECT_TRUE(f.yes(1));
    // A flag missing from the string is neither yes nor no, so !yes(n) must not be read as no(n).
    EXPECT_FALSE(f.yes(6));
    EXPECT_FALSE(f.no(6));
}

TEST(RightsFlags, AreReadAtTheStringsOwnLetterWhenCompanyCodesDifferInLength) {
    // The host's string had company 5 (letter at 2); the server's has company 123 (letter at 4).
    const RightsFlags f = RightsString::flags(QStringLiteral("123CNSNSSNNNN"));
    ASSERT_TRUE(f.valid);
    EXPECT_TRUE(f.no(1));
    EXPECT_TRUE(f.yes(2));
    EXPECT_TRUE(f.no(3));
}

TEST(HandshakeNumber, IsTheTwentyCharactersAfterTheFlags) {
    // The second argument is the position of the type letter. Nine flags follow it, so with the
    // letter at 2 the number starts at character 12. A shorter rest is returned as it is, and an
    // absent one gives "0".
    EXPECT_EQ(RightsString::handshakeNumber(QStringLiteral("5CSNSSSNNNN00000000000000000042"), 2),
              QStringLiteral("00000000000000000042"));
    EXPECT_EQ(RightsString::handshakeNumber(QStringLiteral("5CSNSSSNNNN42"), 2), QStringLiteral("42"));
    EXPECT_EQ(RightsString::handshakeNumber(QStringLiteral("5CSNSSSNNNN"), 2), QStringLiteral("0"));
}

} // namespace
