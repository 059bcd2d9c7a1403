/*
 * Checks the coding of link parameters, in which each character becomes a group of three digits
 * and the groups are put in an order that depends on the text's length. The tests pass the scheme
 * to each call, so coding and decoding can be given equal or different settings. They cover the
 * round trip, the reordering, a scheme mismatch and input that is not numeric.
 */
#include "controls/grid/LinkParameter.h"
#include "platform/data/Exceptions.h"

#include <QRandomGenerator>
#include <QVector>

#include <gtest/gtest.h>

using controls::LinkParameter;

namespace {

LinkParameter::Scheme scheme() {
    return LinkParameter::Scheme{}; // the defaults, independent of any settings file
}

TEST(LinkParameterTest, EveryLengthUpTo255RoundTripsAndIsThreeDigitsPerCharacter) {
    // The fixed seed gives the same texts in each run, so a failure at some length can be
    // repeated.
    QRandomGenerator random(42);
    for (int length = 0; length <= 255; ++length) {
        QString plain;
        for (int i = 0; i < length; ++i) {
            // printable ASCII and the accented Latin-1 letters of Spanish names: shifted codes of three
            // digits
            const int code = random.bounded(2) ? random.bounded(32, 127) : random.bounded(192, 256);
            // The upper bounds are exclusive, so the codes run from 32 to 126 and from 192 to 255.
            plain += QChar(char16_t(code));
        }
        const QString scrambled = LinkParameter::CodificarParametro(plain, scheme());
        ASSERT_EQ(scrambled.size(), 3 * length) << length;
        for (QChar c : scrambled)
            ASSERT_TRUE(c.isDigit());
        ASSERT_EQ(LinkParameter::DecodificarParametro(scrambled, scheme()), plain) << length;
    }
}

TEST(LinkParameterTest, TheOrderDependsOnlyOnTheLengthAndIsAPermutation) {
    for (int n = 1; n <= 255; ++n) {
        // Marks the positions already used. With n results, all within 0 to n-1 and none repeated,
        // each position is filled, so no group is lost or overwritten.
        QVector<bool> taken(n, false);
        for (int i = 0; i < n; ++i) {
            const int p = LinkParameter::scrambledPosition(i, n, scheme());
            ASSERT_GE(p, 0);
            ASSERT_LT(p, n);
            ASSERT_FALSE(taken[p]) << n << " " << i;
            taken[p] = true;
        }
    }
    // the scrambled text is not the plain one shifted in place
    EXPECT_NE(LinkParameter::CodificarParametro(QStringLiteral("abcd"), scheme()),
              QStringLiteral("197198199200"));
}

TEST(LinkParameterTest, ASchemeFromTheSettingsMustMatchOnBothSides) {
    // Changes the offset, the rotation and the direction together; the text must come back with
    // the same scheme and must not with the default one.
    LinkParameter::Scheme other = scheme();
    other.offset = 200;
    other.rotation = 11;
    other.reverse = false;
    const QString plain = QStringLiteral("1&5&7&x");
    const QString scrambled = LinkParameter::CodificarParametro(plain, other);
    EXPECT_EQ(LinkParameter::DecodificarParametro(scrambled, other), plain);
    EXPECT_NE(LinkParameter::DecodificarParametro(scrambled, scheme()), plain);
}

TEST(LinkParameterTest, AGroupThatIsNotANumberRaisesTheConversionError) {
    // A letter inside a group, a length that is not a multiple of three, and a leading blank,
    // which a lenient number conversion would accept.
    for (const char* bad : {"12a456", "1234", " 12345"}) {
        try {
            (void)LinkParameter::DecodificarParametro(QString::fromLatin1(bad), scheme());
            ADD_FAILURE() << bad;
        } catch (const platform::Exception& e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("no es un valor entero válido")))
                << e.message().toStdString();
        }
    }
}

} // namespace
