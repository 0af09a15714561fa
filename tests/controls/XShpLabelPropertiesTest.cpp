// Properties, persistence and late binding of the shaped label.
#include "ShapedLabelFixture.h"

#include "tarvo/TypeLibrary.h"

#include "automation/PropertyBag.h"
#include "support/ErrorNumber.h"

using namespace tarvo;
using namespace tarvo::testing;
using automation::ErrorNumber::Overflow;
using automation::ErrorNumber::TypeMismatch;
using automation::MemberKind;
using automation::PropertyBag;
using automation::StdFont;
using automation::Variant;

namespace {

// Start values of ForeColor, FillColor, DisabledFillColor and DisabledForeColor, as
// expectNewInstanceValues checks them.
constexpr std::uint32_t kActiveCaptionText = 0x80000009;
constexpr std::uint32_t kActiveCaption = 0x80000002;
constexpr std::uint32_t kInactiveCaption = 0x80000003;
constexpr std::uint32_t kInactiveCaptionText = 0x80000013;

// Every property but the fonts, as the QObject side reports them.
const char* const kPlainProperties[] = {
    "ForeColor", "Enabled", "BorderStyle", "BorderColor", "BorderWidth", "Caption", "FillColor", "FillStyle",
    "DisabledBorderColor", "DisabledBorderStyle", "DisabledBorderWidth", "DisabledFillColor", "DisabledFillStyle",
    "DisabledForeColor"};

// Leaves out both fonts, so tests that changed or reloaded them can still check everything else;
// callers check the fonts themselves.
void expectNewInstanceValues(const XShpLabel& label)
{
    EXPECT_EQ(label.ForeColor(), kActiveCaptionText);
    EXPECT_TRUE(label.Enabled());
    EXPECT_EQ(label.BorderStyle(), 0);
    EXPECT_EQ(label.BorderColor(), 0u);
    EXPECT_EQ(label.BorderWidth(), 1);
    EXPECT_EQ(label.Caption(), QStringLiteral("Label1"));
    EXPECT_EQ(label.FillColor(), kActiveCaption);
    EXPECT_EQ(label.FillStyle(), 0);
    EXPECT_EQ(label.DisabledBorderColor(), 0u);
    EXPECT_EQ(label.DisabledBorderStyle(), 0);
    EXPECT_EQ(label.DisabledBorderWidth(), 1);
    EXPECT_EQ(label.DisabledFillColor(), kInactiveCaption);
    EXPECT_EQ(label.DisabledFillStyle(), 0);
    EXPECT_EQ(label.DisabledForeColor(), kInactiveCaptionText);
}

// Stored data passes through its byte form, as a host's file holds it.
PropertyBag stored(const PropertyBag& bag) { return PropertyBag::fromBytes(bag.toBytes()); }

} // namespace

// Both Font and DisabledFont must be the very object the host supplies, compared by pointer, and
// creating the instance notifies nothing.
TEST_F(ShapedLabelTest, NewInstanceHasTheDefaultsAndTheAmbientFontObjectInBothFonts)
{
    XShpLabel* label = newLabel();
    expectNewInstanceValues(*label);
    EXPECT_EQ(label->Font(), host.font);
    EXPECT_EQ(label->DisabledFont(), host.font);
    EXPECT_TRUE(notifications.isEmpty());
}

// ---- Style writes ----

using StyleWrite = std::function<void(XShpLabel&, std::int32_t)>;

// One way of writing BorderStyle; the same two tests run through each of them.
struct StyleWriteCase {
    const char* name;
    StyleWrite write;
    // A refused value fails with its error; else (Qt's property system) it
    // is refused without one.
    bool failsWithError = true;
};
void PrintTo(const StyleWriteCase& c, std::ostream* out) { *out << c.name; }

class StyleWriteTest : public ShapedLabelTest, public ::testing::WithParamInterface<StyleWriteCase> {};

TEST_P(StyleWriteTest, OutsideSixteenBitsIsRefusedAndChangesNothing)
{
    XShpLabel* label = newLabel();
    label->setBorderStyle(2);
    notifications.clear();
    // Both 32768 and -32769 lie just past the 16-bit range, one on each side; 40000 lies further
    // out.
    for (const std::int32_t value : {40000, 32768, -32769}) {
        // Accessor and dispatch-id writes raise Overflow, and the Qt write raises nothing. Every
        // way keeps the 2 set above.
        EXPECT_EQ(errorNumberOf([&] { GetParam().write(*label, value); }), GetParam().failsWithError ? Overflow : 0)
            << value;
        EXPECT_EQ(label->BorderStyle(), 2);
    }
    // No refused write sends a notification.
    EXPECT_TRUE(notifications.isEmpty());
}

TEST_P(StyleWriteTest, AnySixteenBitValueIsStoredAndReadBackWidened)
{
    XShpLabel* label = newLabel();
    // The range edges 32767 and -32768 are kept, and so are 9 and -1, which are not among the
    // named styles.
    for (const std::int32_t value : {9, -1, 32767, -32768}) {
        GetParam().write(*label, value);
        EXPECT_EQ(label->BorderStyle(), value);
        const Variant read = label->getProperty(QStringLiteral("BorderStyle"));
        // Late binding reads the style back widened to a Long.
        EXPECT_EQ(read.type(), automation::VarType::Long);
        EXPECT_EQ(read.toLong(), value);
    }
    // Each of the four writes sends its own notification.
    EXPECT_EQ(notifications, QStringList(4, QStringLiteral("BorderStyle")));
}

INSTANTIATE_TEST_SUITE_P(
    ThroughEachInterface, StyleWriteTest,
    ::testing::Values(
        StyleWriteCase{"Accessor", [](XShpLabel& label, std::int32_t value) { label.setBorderStyle(value); }},
        StyleWriteCase{"DispatchId",
                       [](XShpLabel& label, std::int32_t value) {
                           // XShpLabelDispId supplies BorderStyle's id, so this case takes the
                           // dispatch-id path rather than the name.
                           label.putPropertyById(XShpLabelDispId::BorderStyle, value);
                       }},
        StyleWriteCase{"QObjectProperty",
                       [](XShpLabel& label, std::int32_t value) { label.setProperty("BorderStyle", value); },
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The Qt face of colours and styles ----

// Qt's tools see QColors and named styles; late binding and the stored data
// keep the OLE colour and the number.
TEST_F(ShapedLabelTest, QtFaceShowsColoursAsDrawnAndStoresAQColorAsAFixedColour)
{
    XShpLabel* label = newLabel();
    // FillColor's default reads through Qt as the colour its number resolves to with the label's
    // own palette, and BorderColor 0 reads as black.
    EXPECT_EQ(label->property("FillColor").value<QColor>(), *ui::oleColorToQColor(kActiveCaption, label->palette()));
    EXPECT_EQ(label->property("BorderColor").value<QColor>(), QColor(Qt::black));

    EXPECT_TRUE(label->setProperty("FillColor", QColor(0x11, 0x22, 0x33, 0x80)));
    EXPECT_EQ(label->FillColor(), 0x00332211u); // red in the low byte, no alpha
    // Late binding reads the same number back as a Long.
    EXPECT_TRUE(label->getProperty(QStringLiteral("FillColor")).sameAs(Variant(std::int32_t{0x00332211})));
    EXPECT_EQ(notifications, QStringList{QStringLiteral("FillColor")});

    // An invalid QColor fails with 380 from C++; through Qt's property
    // system, which has no error path, it is refused without one.
    EXPECT_EQ(errorNumberOf([&] { label->setFillColor(QColor()); }), automation::ErrorNumber::InvalidPropertyValue);
    // The Qt refusal keeps the earlier colour and sends nothing, so exactly one notification
    // remains.
    EXPECT_EQ(errorNumberOf([&] { label->setProperty("FillColor", QColor()); }), 0);
    EXPECT_EQ(label->FillColor(), 0x00332211u);
    EXPECT_EQ(notifications.size(), 1);

    // Reset brings back the system colour itself, not its colour of today.
    const QMetaObject* meta = label->metaObject();
    EXPECT_TRUE(meta->property(meta->indexOfProperty("FillColor")).reset(label));
    EXPECT_EQ(label->FillColor(), kActiveCaption);

    // A value that is no colour shows as none.
    label->setForeColor(0x12000000u);
    // 0x12000000 is stored as written even though it maps to no colour.
    EXPECT_FALSE(label->property("ForeColor").value<QColor>().isValid());
}

TEST_F(ShapedLabelTest, QtFaceNamesTheStylesAndKeepsUnnamedValues)
{
    XShpLabel* label = newLabel();
    // Styles read through Qt as their enums, and the default FillStyle of 0 shows as FillSolid.
    EXPECT_EQ(label->property("FillStyle").value<XShpLabel::ShapeFillStyle>(), XShpLabel::FillSolid);
    // Writing a named value stores its number; BorderInsideSolid is 6.
    EXPECT_TRUE(label->setProperty("BorderStyle", QVariant::fromValue(XShpLabel::BorderInsideSolid)));
    EXPECT_EQ(label->BorderStyle(), 6);
    label->setDisabledFillStyle(9); // no name, still stored
    // A value with no name still reads through Qt as the plain int.
    EXPECT_EQ(label->property("DisabledFillStyle").toInt(), 9);
}

TEST_F(ShapedLabelTest, QtWriteOfAWidthBeyondSixteenBitsWarnsAndKeepsTheWidth)
{
    XShpLabel* label = newLabel();
    // setProperty returns true because Qt's write ran, yet the width stays 1. The same holds for
    // DisabledBorderWidth after trySetDisabledBorderWidth returns false for -40000.
    EXPECT_TRUE(label->setProperty("BorderWidth", 40000));
    EXPECT_FALSE(label->trySetDisabledBorderWidth(-40000));
    EXPECT_EQ(label->BorderWidth(), 1);
    EXPECT_EQ(label->DisabledBorderWidth(), 1);
    EXPECT_TRUE(notifications.isEmpty());
    // A width inside 16 bits is taken.
    EXPECT_TRUE(label->setProperty("BorderWidth", 3));
    EXPECT_EQ(label->BorderWidth(), 3);
}

// ---- Late binding ----

TEST_F(ShapedLabelTest, EnabledWrittenByDispatchIdAsTheMainWindowDoes)
{
    XShpLabel* label = newLabel();
    // Writes Enabled by dispatch id. The change must reach both the Enabled property and the
    // widget's isEnabled state.
    label->putPropertyById(0x6803000D, Variant(false));
    EXPECT_FALSE(label->Enabled());
    EXPECT_FALSE(label->isEnabled());
    EXPECT_EQ(notifications, QStringList{QStringLiteral("Enabled")});

    std::vector<Variant> args{Variant(true)};
    // Invoking by the lower-case name finds Enabled as well.
    label->invoke(QStringLiteral("enabled"), MemberKind::PropertyPut, args);
    const Variant read = label->getProperty(QStringLiteral("Enabled"));
    EXPECT_EQ(read.type(), automation::VarType::Boolean);
    // True reads back as a Boolean with the value -1.
    EXPECT_EQ(read.toInteger(), -1);
    EXPECT_TRUE(label->isEnabled());
}

struct LateBoundCase {
    const char* property;
    Variant value;
};
void PrintTo(const LateBoundCase& c, std::ostream* out) { *out << c.property; }

class LateBindingTest : public ShapedLabelTest, public ::testing::WithParamInterface<LateBoundCase> {};

// A write by name lands in the property of that name, whichever way it is read.
TEST_P(LateBindingTest, WriteByNameReadsBackByIdAndAsQObjectProperty)
{
    XShpLabel* label = newLabel();
    const QString name = QString::fromLatin1(GetParam().property);
    label->putProperty(name, GetParam().value);

    std::vector<Variant> none;
    // idOfName turns the name into the id used for the read, so this also checks that the name and
    // the id refer to the same member.
    const Variant byId = label->invoke(label->idOfName(name), MemberKind::PropertyGet, none);
    EXPECT_TRUE(byId.sameAs(GetParam().value)) << byId.typeName().toStdString();
    // The QObject face shows a colour as the colour it stands for.
    const QVariant qtValue = label->property(GetParam().property);
    // Colours compare against the fixture's systemColor of the stored number. Other values compare
    // as numbers, with the Variant widened to double.
    if (qtValue.metaType() == QMetaType::fromType<QColor>())
        EXPECT_EQ(qtValue.value<QColor>(), systemColor(static_cast<std::uint32_t>(GetParam().value.toLong())));
    else
        EXPECT_EQ(qtValue.toLongLong(), GetParam().value.toDouble());
    // Exactly one notification, under the name written.
    EXPECT_EQ(notifications, QStringList{name});
}

// Widths are written as 16-bit values and every other number as a Long, because sameAs on the
// read-back checks the type too.
INSTANTIATE_TEST_SUITE_P(
    EveryNumericProperty, LateBindingTest,
    ::testing::Values(LateBoundCase{"ForeColor", std::int32_t{0x00102030}},
                      LateBoundCase{"BorderStyle", std::int32_t{3}},
                      LateBoundCase{"BorderColor", std::int32_t{0x00405060}},
                      LateBoundCase{"BorderWidth", std::int16_t{4}},
                      LateBoundCase{"FillColor", std::int32_t{0x00708090}},
                      LateBoundCase{"FillStyle", std::int32_t{5}},
                      LateBoundCase{"DisabledBorderColor", std::int32_t{0x00A0B0C0}},
                      LateBoundCase{"DisabledBorderStyle", std::int32_t{6}},
                      LateBoundCase{"DisabledBorderWidth", std::int16_t{7}},
                      LateBoundCase{"DisabledFillColor", std::int32_t{0x00D0E0F0}},
                      LateBoundCase{"DisabledFillStyle", std::int32_t{2}},
                      LateBoundCase{"DisabledForeColor", std::int32_t{0x00010203}}),
    [](const auto& info) { return std::string(info.param.property); });

TEST_F(ShapedLabelTest, FontsAndCaptionLateBound)
{
    XShpLabel* label = newLabel();
    // The same font object must come back, both from the accessor and by name.
    const auto font = StdFont::create(QStringLiteral("DejaVu Serif"), 12);
    label->putProperty(QStringLiteral("DisabledFont"), font);
    // Caption is written by id, and the ampersand stays as plain text.
    label->putPropertyById(XShpLabelDispId::Caption, QStringLiteral("R&D"));

    EXPECT_EQ(label->DisabledFont(), font);
    EXPECT_EQ(label->getProperty(QStringLiteral("DisabledFont")).toObject(), font);
    EXPECT_EQ(label->getProperty(QStringLiteral("Caption")).toString(), QStringLiteral("R&D"));
    // A font is assigned by reference only, and only a font.
    EXPECT_EQ(errorNumberOf([&] { label->putProperty(QStringLiteral("Font"), QStringLiteral("Tahoma")); }),
              automation::ErrorNumber::NotSupported);
    // Even through the by-reference path, text for Font is a TypeMismatch.
    std::vector<Variant> text{Variant(QStringLiteral("Tahoma"))};
    EXPECT_EQ(errorNumberOf([&] { label->invoke(XShpLabelDispId::Font, MemberKind::PropertyPutRef, text); }),
              TypeMismatch);
    // Both refused writes leave the host's font in place, and only the two accepted writes notify.
    EXPECT_EQ(label->Font(), host.font);
    EXPECT_EQ(notifications, (QStringList{QStringLiteral("DisabledFont"), QStringLiteral("Caption")}));
}

// ---- Stored data ----

TEST_F(ShapedLabelTest, StepIndicatorStoredDataLoadsWithEveryOtherPropertyAtItsDefault)
{
    // As the main window stores its disabled indicators: lower-case keys,
    // only what differs from the defaults.
    PropertyBag bag;
    // Lower-case keys, extents included; load matches the keys without regard to case.
    bag.writeProperty(QStringLiteral("_extentx"), std::int32_t{445});
    bag.writeProperty(QStringLiteral("_extenty"), std::int32_t{868});
    bag.writeProperty(QStringLiteral("enabled"), false);
    bag.writeProperty(QStringLiteral("font"), StdFont::create(QStringLiteral("Tahoma"), 8.4));
    bag.writeProperty(QStringLiteral("caption"), QStringLiteral("2"));
    bag.writeProperty(QStringLiteral("disabledfont"), StdFont::create(QStringLiteral("Tahoma"), 8.4));

    auto* label = new XShpLabel(&host);
    label->load(stored(bag));

    EXPECT_FALSE(label->Enabled());
    EXPECT_EQ(label->Caption(), QStringLiteral("2"));
    // Both fonts must come back named Tahoma, with 8.4 held as 84000 ten-thousandths.
    for (const automation::FontRef& font : {label->Font(), label->DisabledFont()}) {
        ASSERT_TRUE(font);
        EXPECT_EQ(font->name(), QStringLiteral("Tahoma"));
        EXPECT_EQ(font->sizeTenThousandths(), 84000);
    }
    // Restoring the two changed values must bring every other value to the new-instance defaults.
    label->setEnabled(true);
    label->setCaption(QStringLiteral("Label1"));
    expectNewInstanceValues(*label);
}

TEST_F(ShapedLabelTest, BorderWidthBeyondSixteenBitsFailsTheLoadAndLeavesLaterMembersEmpty)
{
    PropertyBag bag;
    // BorderColor is stored ahead of the failing BorderWidth key; 40000 does not fit 16 bits.
    bag.writeProperty(QStringLiteral("BorderColor"), std::int32_t{0x000000FF});
    bag.writeProperty(QStringLiteral("BorderWidth"), std::int32_t{40000});

    auto* label = new XShpLabel(&host);
    // load raises Overflow for the width.
    EXPECT_EQ(errorNumberOf([&] { label->load(stored(bag)); }), Overflow);

    // Read before the failure: their stored or default values.
    EXPECT_EQ(label->ForeColor(), kActiveCaptionText);
    EXPECT_EQ(label->Font(), host.font);
    EXPECT_EQ(label->BorderColor(), 0x000000FFu);
    // From the failing key on: empty.
    EXPECT_EQ(label->BorderWidth(), 0);
    EXPECT_EQ(label->FillColor(), 0u);
    EXPECT_EQ(label->DisabledBorderWidth(), 0);
    EXPECT_EQ(label->DisabledFillColor(), 0u);
    EXPECT_EQ(label->DisabledFont(), nullptr);
    EXPECT_EQ(label->DisabledForeColor(), 0u);
    EXPECT_EQ(label->Caption(), QStringLiteral("Label1"));
}

TEST_F(ShapedLabelTest, NonFontUnderAFontKeyIsATypeMismatch)
{
    PropertyBag bag;
    // Text under a font key makes the load fail with TypeMismatch, and DisabledForeColor stays 0
    // afterwards.
    bag.writeProperty(QStringLiteral("DisabledFont"), QStringLiteral("Tahoma"));
    auto* label = new XShpLabel(&host);
    EXPECT_EQ(errorNumberOf([&] { label->load(stored(bag)); }), TypeMismatch);
    EXPECT_EQ(label->DisabledForeColor(), 0u);
}

TEST_F(ShapedLabelTest, UnchangedNewInstanceStoresNothingAndReadsBackTheSame)
{
    PropertyBag bag;
    // An unchanged instance saves no keys. Loading that empty bag must give the same values and
    // leave both fonts as the host's object.
    newLabel()->save(bag);
    EXPECT_TRUE(bag.isEmpty()) << bag.names().join(u',').toStdString();

    auto* copy = new XShpLabel(&host);
    copy->load(stored(bag));
    expectNewInstanceValues(*copy);
    EXPECT_EQ(copy->Font(), host.font);
    EXPECT_EQ(copy->DisabledFont(), host.font);
}

TEST_F(ShapedLabelTest, ChangedPropertiesRoundTripThroughStoredData)
{
    XShpLabel* label = newLabel();
    // The changed values include the style -1, the width -5 and numbers in the same range as the
    // default colours, all of which must survive the round trip.
    label->setForeColor(0x00112233);
    label->setEnabledProperty(false);
    label->setFontRef(StdFont::create(QStringLiteral("DejaVu Serif"), 11, true));
    label->setBorderStyle(-1);
    label->setBorderColor(0x80000005);
    label->setBorderWidth(3);
    label->setCaption(QStringLiteral("R&D"));
    label->setFillColor(0x00445566);
    label->setFillStyle(7);
    label->setDisabledBorderColor(0x00778899);
    label->setDisabledBorderStyle(6);
    label->setDisabledBorderWidth(-5);
    label->setDisabledFillColor(0x80000018);
    label->setDisabledFillStyle(1);
    label->setDisabledForeColor(0x00AABBCC);
    PropertyBag bag;
    label->save(bag);
    EXPECT_EQ(bag.names().size(), 15); // all but the unchanged DisabledFont

    auto* copy = new XShpLabel(&host);
    copy->load(stored(bag));
    // Plain properties are compared in their Qt form on both instances. Font is compared by look,
    // since the copy holds its own font object, and DisabledFont was never stored, so the copy
    // keeps the host's font.
    for (const char* name : kPlainProperties)
        EXPECT_EQ(copy->property(name), label->property(name)) << name;
    ASSERT_TRUE(copy->Font());
    EXPECT_TRUE(copy->Font()->sameLook(*label->Font()));
    EXPECT_EQ(copy->DisabledFont(), host.font);
}
