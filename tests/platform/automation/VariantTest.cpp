/*
 * Tests the automation Variant's conversions and references. True counts as -1 wherever a number
 * is asked for. Text becomes a whole number by rounding half to even. Failed conversions throw
 * numbered errors for overflow, type mismatch, Null and unset objects. A by-reference Variant
 * reads and writes its target, and sameAs compares type, value and object identity.
 */
#include "support/ErrorNumber.h"
#include "core/AutomationError.h"
#include "automation/StdFont.h"
#include "automation/Variant.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace automation;

namespace {

TEST(VariantBoolean, TrueIsMinusOneAsANumber)
{
    // True is -1 as any whole number, and toAutomationBool gives the same.
    EXPECT_EQ(Variant(true).toInteger(), -1);
    EXPECT_EQ(Variant(true).toLong(), -1);
    EXPECT_EQ(Variant(false).toInteger(), 0);
    EXPECT_EQ(Variant(true).toString(), QStringLiteral("True"));
    // Any nonzero number is true and zero is false.
    EXPECT_TRUE(Variant(std::int16_t(5)).toBool());
    EXPECT_FALSE(Variant(0.0).toBool());
    EXPECT_EQ(toAutomationBool(true), -1);
}

TEST(VariantConversion, TextToWholeNumbersRoundsHalfToEven)
{
    // The C locale makes "." the decimal separator; the default locale is process-wide, so it
    // stays set for the tests after this one.
    QLocale::setDefault(QLocale::c());
    // 12.5 rounds to the even 12 while 13.5 rounds to 14, and the spaces around " 13.5 " are
    // ignored.
    EXPECT_EQ(Variant(QStringLiteral("12.5")).toInteger(), 12);
    EXPECT_EQ(Variant(QStringLiteral(" 13.5 ")).toInteger(), 14);
    // 32768 is one past the Integer maximum, whether it comes from text or from a Long.
    EXPECT_EQ(errorNumberOf([] { Variant(QStringLiteral("32768")).toInteger(); }), ErrorNumber::Overflow);
    EXPECT_EQ(errorNumberOf([] { Variant(QStringLiteral("abc")).toInteger(); }), ErrorNumber::TypeMismatch);
    EXPECT_EQ(errorNumberOf([] { Variant(std::int32_t(40000)).toInteger(); }), ErrorNumber::Overflow);
    // Null cannot become text, but an empty Variant gives "" as text and 0 as a number.
    EXPECT_EQ(errorNumberOf([] { Variant::null().toString(); }), ErrorNumber::InvalidUseOfNull);
    EXPECT_EQ(Variant().toString(), QStringLiteral(""));
    EXPECT_EQ(Variant().toLong(), 0);
}

TEST(VariantConversion, ObjectsGiveTheirDefaultValue)
{
    Variant font(StdFont::create(QStringLiteral("Tahoma"), 8.4));
    EXPECT_EQ(font.toString(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.typeName(), QStringLiteral("StdFont"));
    // An empty object reference has no default member to read, so it fails with ObjectNotSet, not
    // TypeMismatch.
    EXPECT_EQ(errorNumberOf([] { Variant(ObjectRef()).toString(); }), ErrorNumber::ObjectNotSet);
    EXPECT_EQ(errorNumberOf([] { Variant(std::int16_t(1)).toObject(); }), ErrorNumber::TypeMismatch);
}

TEST(VariantReference, ReadsAndWritesThroughTheTarget)
{
    Variant target(QStringLiteral("before"));
    // The reference reports the type and value of its target.
    Variant ref = Variant::byRef(target);
    EXPECT_TRUE(ref.isByRef());
    EXPECT_EQ(ref.type(), VarType::String);
    EXPECT_EQ(ref.toString(), QStringLiteral("before"));

    // Assigning through the reference changes the target's type as well as its value.
    ref.assign(std::int16_t(7));
    EXPECT_EQ(target.type(), VarType::Integer);
    EXPECT_EQ(target.toInteger(), 7);

    // value() copies out what the reference points to, dropping the reference, so assigning to the
    // copy leaves the target at 7.
    Variant copy = ref.value();
    EXPECT_FALSE(copy.isByRef());
    copy.assign(QStringLiteral("copy"));
    EXPECT_EQ(target.toInteger(), 7);
}

TEST(VariantIdentity, SameAsComparesTypeValueAndObjectIdentity)
{
    EXPECT_TRUE(Variant(std::int16_t(1)).sameAs(Variant(std::int16_t(1))));
    // The same number in a different type is not the same.
    EXPECT_FALSE(Variant(std::int16_t(1)).sameAs(Variant(std::int32_t(1))));
    auto font = StdFont::create(QStringLiteral("Tahoma"), 8.4);
    EXPECT_TRUE(Variant(font).sameAs(Variant(font)));
    // A clone looks the same but is another object, so sameAs is false.
    EXPECT_FALSE(Variant(font).sameAs(Variant(font->clone())));
    EXPECT_TRUE(Variant::missing().isMissing());
    EXPECT_FALSE(Variant::error(5).isMissing());
}

} // namespace
