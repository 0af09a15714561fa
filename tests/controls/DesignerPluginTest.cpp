// Tarvo's Designer plugin, loaded as Designer loads it.
#include "tarvo/XGlowLabel.h"
#include "tarvo/XShpLabel.h"

#include "ControlTestSupport.h"

#include "ui/OleColor.h"
#include "ui/Twips.h"

#include "ui_TarvoControls.h"

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QTest>
#include <QUiLoader>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using tarvo::testing::PaintCounter;

namespace {

QList<QDesignerCustomWidgetInterface*> loadedControls(QPluginLoader& loader)
{
    // qobject_cast yields null when the plugin's root object is not a custom-widget collection, so
    // an empty list comes back and each caller's size check of 2 fails instead of dereferencing
    // null.
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    return collection ? collection->customWidgets() : QList<QDesignerCustomWidgetInterface*>{};
}

// The Qt property of `control` that Designer's sheet lists under `name`.
QMetaProperty sheetProperty(const QObject& control, const char* name)
{
    const QMetaObject* meta = control.metaObject();
    // indexOfProperty gives -1 for a name the class lacks, and property(-1) is an invalid
    // QMetaProperty, which is why every caller asserts isValid() before using it.
    return meta->property(meta->indexOfProperty(name));
}

// Both controls as Designer creates them, on a shown form.
class DesignerCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp stops the set-up and gtest skips the test body, so no test
        // runs against half-built controls.
        ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
        controls = loadedControls(loader);
        ASSERT_EQ(controls.size(), 2);
        // The plugin lists XShpLabel first and XGlowLabel second (OffersBothControls... checks
        // that order); dynamic_cast gives null if either factory builds some other class, and the
        // assertion below catches that.
        shaped = dynamic_cast<tarvo::XShpLabel*>(controls[0]->createWidget(&form));
        glowing = dynamic_cast<tarvo::XGlowLabel*>(controls[1]->createWidget(&form));
        ASSERT_TRUE(shaped && glowing);
        // The two controls sit side by side without overlapping (0..80 and 100..220 across) inside
        // the 240 by 100 form, so each repaints on its own.
        shaped->setGeometry(0, 0, 80, 80);
        glowing->setGeometry(100, 0, 120, 40);
        form.resize(240, 100);
        form.show();
        // The canvas tests wait for real paint events and grab the window, which only happen once
        // the form is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // Declared before form, so the form and the controls it owns are destroyed before the loader.
    QPluginLoader loader{QStringLiteral(TARVO_DESIGNER_PLUGIN)};
    QList<QDesignerCustomWidgetInterface*> controls;
    QWidget form;
    tarvo::XShpLabel* shaped = nullptr;
    tarvo::XGlowLabel* glowing = nullptr;
};

// One enum property of the sheet and the key names it must offer.
struct ChoiceProperty {
    const char* name;
    QStringList keys; // in value order, from 0
};

// Each named property must appear in the sheet as a plain enum, not flags, whose values run 0, 1,
// 2 ... in key order, so the number stored for a choice is its position in the list.
void expectChoices(const QObject& control, const std::vector<ChoiceProperty>& choices)
{
    for (const ChoiceProperty& choice : choices) {
        SCOPED_TRACE(choice.name);
        const QMetaProperty property = sheetProperty(control, choice.name);
        ASSERT_TRUE(property.isValid());
        EXPECT_TRUE(property.isDesignable());
        ASSERT_TRUE(property.isEnumType());
        const QMetaEnum choices = property.enumerator();
        // A flag enum would let Designer combine keys, which these single-choice styles never
        // take.
        EXPECT_FALSE(choices.isFlag());
        QStringList keys;
        for (int i = 0; i < choices.keyCount(); ++i) {
            // Checking value(i) == i rejects gaps or reordering; e.g. FillCross at position 6 must
            // have value 6, which ChoicesAndColoursWritten... relies on.
            EXPECT_EQ(choices.value(i), i);
            keys << QString::fromLatin1(choices.key(i));
        }
        EXPECT_EQ(keys, choice.keys);
    }
}

// Each listed colour property must be a designable, resettable QColor whose value on a new
// instance equals the given OLE colour resolved against the control's own palette.
void expectColors(const QWidget& control, const std::vector<std::pair<const char*, std::uint32_t>>& colors)
{
    for (const auto& [name, oleColor] : colors) {
        SCOPED_TRACE(name);
        const QMetaProperty property = sheetProperty(control, name);
        ASSERT_TRUE(property.isValid());
        EXPECT_TRUE(property.isDesignable());
        EXPECT_TRUE(property.isResettable());
        EXPECT_EQ(property.metaType(), QMetaType::fromType<QColor>());
        // A new instance's system colour shows as the colour it is drawn in.
        EXPECT_EQ(property.read(&control).value<QColor>(), *ui::oleColorToQColor(oleColor, control.palette()));
    }
}

} // namespace

TEST(TarvoDesignerPlugin, OffersBothControlsInTheTarvoGroupWithTheirBitmaps)
{
    QPluginLoader loader(QStringLiteral(TARVO_DESIGNER_PLUGIN));
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    const QList<QDesignerCustomWidgetInterface*> controls = loadedControls(loader);
    ASSERT_EQ(controls.size(), 2);

    QStringList names;
    for (QDesignerCustomWidgetInterface* control : controls) {
        names << control->name();
        SCOPED_TRACE(control->name().toStdString());
        // Called with no form editor, as the test has no Designer core.
        control->initialize(nullptr);
        EXPECT_EQ(control->group(), QStringLiteral("Tarvo"));
        EXPECT_FALSE(control->toolTip().isEmpty());
        EXPECT_FALSE(control->isContainer());
        // The toolbox snippet must name the same class as name(), or Designer would place a
        // different widget than the one listed.
        EXPECT_TRUE(control->domXml().contains(QStringLiteral("class=\"%1\"").arg(control->name())));
        const QIcon icon = control->icon();
        ASSERT_FALSE(icon.isNull());
        // value(0) gives an empty QSize when the icon lists no sizes, so that case fails the
        // comparison rather than reading past the list.
        EXPECT_EQ(icon.availableSizes().value(0), QSize(16, 15));
    }
    // Names carry the namespace, the form the generated code and QUiLoader match against.
    EXPECT_EQ(names, (QStringList{QStringLiteral("tarvo::XShpLabel"), QStringLiteral("tarvo::XGlowLabel")}));
    // Each control keeps its own bitmap.
    EXPECT_NE(controls[0]->icon().pixmap(QSize(16, 15)).toImage(), controls[1]->icon().pixmap(QSize(16, 15)).toImage());
}

TEST(TarvoDesignerPlugin, CreatesTheLibrarysOwnControlsAsNewInstances)
{
    QPluginLoader loader(QStringLiteral(TARVO_DESIGNER_PLUGIN));
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    const QList<QDesignerCustomWidgetInterface*> controls = loadedControls(loader);
    ASSERT_EQ(controls.size(), 2);
    QWidget form;

    // The plugin must parent the new control to the form it is given, checked on the next line.
    auto* shaped = dynamic_cast<tarvo::XShpLabel*>(controls[0]->createWidget(&form));
    ASSERT_NE(shaped, nullptr);
    EXPECT_EQ(shaped->parentWidget(), &form);
    // Initialised as a new instance: the default fill colour, editable as
    // the control's own Qt property.
    EXPECT_EQ(shaped->FillColor(), 0x80000002u);
    // The accessor returns the raw automation value, while the Qt property shows that same value
    // as the QColor it resolves to through the palette.
    EXPECT_EQ(shaped->property("FillColor").value<QColor>(), *ui::oleColorToQColor(0x80000002, shaped->palette()));
    // QObject::setProperty returns true only for a declared Qt property that accepted the value,
    // so this proves Caption is writable from the sheet.
    EXPECT_TRUE(shaped->setProperty("Caption", QStringLiteral("3")));
    EXPECT_EQ(shaped->Caption(), QStringLiteral("3"));

    auto* glowing = dynamic_cast<tarvo::XGlowLabel*>(controls[1]->createWidget(&form));
    ASSERT_NE(glowing, nullptr);
    // A new glowing label's caption is "Label1".
    EXPECT_EQ(glowing->property("Caption").toString(), QStringLiteral("Label1"));
}

// ---- The property sheet ----

TEST_F(DesignerCanvasTest, ColoursAreQColorsShowingWhatTheControlDraws)
{
    expectColors(*shaped, {{"ForeColor", 0x80000009},
                           {"BorderColor", 0},
                           {"FillColor", 0x80000002},
                           {"DisabledBorderColor", 0},
                           {"DisabledFillColor", 0x80000003},
                           {"DisabledForeColor", 0x80000013}});
    // Each pair is a property name and the OLE colour a new instance holds for it.
    expectColors(*glowing, {{"BackColor", 0x8000000F}, {"ForeColor", 0x80000012}});
}

TEST_F(DesignerCanvasTest, StylesAreChoicesWithTheirValues)
{
    const QStringList border{"BorderTransparent", "BorderSolid",      "BorderDash",       "BorderDot",
                             "BorderDashDot",     "BorderDashDotDot", "BorderInsideSolid"};
    const QStringList fill{"FillSolid",          "FillTransparent",      "FillHorizontalLine", "FillVerticalLine",
                           "FillUpwardDiagonal", "FillDownwardDiagonal", "FillCross",          "FillDiagonalCross"};
    // Both shaped-label style pairs share one key list, so the disabled styles offer exactly the
    // same choices as the enabled ones.
    expectChoices(*shaped, {{"BorderStyle", border},
                            {"FillStyle", fill},
                            {"DisabledBorderStyle", border},
                            {"DisabledFillStyle", fill}});
    expectChoices(*glowing, {{"BackStyle", {"BackTransparent", "BackOpaque"}},
                             {"BorderStyle", {"BorderNone", "BorderFixedSingle"}},
                             {"Alignment", {"LeftJustify", "RightJustify", "Center"}},
                             {"Appearance", {"Flat", "ThreeD"}}});
}

TEST_F(DesignerCanvasTest, EnabledIsHiddenFromTheSheetBesideQtsEnabled)
{
    // Both controls are walked as plain widgets, so only the meta-object and the late-binding
    // interface are used.
    for (QWidget* control : {static_cast<QWidget*>(shaped), static_cast<QWidget*>(glowing)}) {
        SCOPED_TRACE(control->metaObject()->className());
        const QMetaProperty enabled = sheetProperty(*control, "Enabled");
        ASSERT_TRUE(enabled.isValid());
        // The control's own "Enabled" stays out of the sheet while Qt's lower-case "enabled" stays
        // in, so the sheet shows a single enable switch.
        EXPECT_FALSE(enabled.isDesignable());
        EXPECT_TRUE(sheetProperty(*control, "enabled").isDesignable());
        // Still a property for code, late binding and stored data.
        EXPECT_TRUE(control->setProperty("Enabled", false));
        EXPECT_FALSE(control->property("Enabled").toBool());
        // The late-binding path through ui::UserControl sees the value written through the Qt
        // property.
        EXPECT_FALSE(dynamic_cast<ui::UserControl*>(control)->getProperty(QStringLiteral("Enabled")).toBool());
    }
}

TEST_F(DesignerCanvasTest, ChoicesAndColoursWrittenFromTheSheetKeepTheAutomationValues)
{
    // Written as the enum value, as Designer does; FillCross is the seventh key, so the stored
    // style is 6.
    EXPECT_TRUE(shaped->setProperty("FillStyle", QVariant::fromValue(tarvo::XShpLabel::FillCross)));
    EXPECT_TRUE(shaped->setProperty("ForeColor", QColor(0x12, 0x34, 0x56)));
    EXPECT_EQ(shaped->FillStyle(), 6);
    // QColor(0x12, 0x34, 0x56) is stored with red in the low byte: 0x00563412.
    EXPECT_EQ(shaped->ForeColor(), 0x00563412u);
    EXPECT_EQ(shaped->getProperty(QStringLiteral("FillStyle")).toLong(), 6);

    EXPECT_TRUE(glowing->setProperty("Alignment", QVariant::fromValue(tarvo::XGlowLabel::Center)));
    EXPECT_TRUE(glowing->setProperty("BackColor", QColor(Qt::red)));
    EXPECT_EQ(glowing->Alignment(), 2);
    // By the same byte order, pure red is 0x000000FF.
    EXPECT_EQ(glowing->BackColor(), 0x000000FFu);
}

// ---- The canvas ----

struct SheetWrite {
    const char* property;
    QVariant value;
};

// Each write, one at a time, must cause at least one paint of the control.
void expectEachWriteRepaints(QWidget& control, const std::vector<SheetWrite>& writes)
{
    for (const SheetWrite& write : writes) {
        SCOPED_TRACE(write.property);
        QCoreApplication::processEvents(); // paints that earlier writes asked for
        // Created after the pending paints are flushed, so the count covers only the paint this
        // one write causes.
        PaintCounter counter(&control, PaintCounter::Parts::Included);
        ASSERT_TRUE(control.setProperty(write.property, write.value));
        // qWaitFor keeps the event loop running until a paint arrives or its default timeout runs
        // out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
    }
}

TEST_F(DesignerCanvasTest, EveryPropertyWriteRepaintsTheCanvas)
{
    // BorderWidth and DisabledBorderWidth are written as 16-bit integers.
    expectEachWriteRepaints(*shaped, {{"Caption", QStringLiteral("3")},
                                      {"ForeColor", QColor(Qt::red)},
                                      {"BorderStyle", QVariant::fromValue(tarvo::XShpLabel::BorderDash)},
                                      {"BorderColor", QColor(Qt::blue)},
                                      {"BorderWidth", QVariant::fromValue(std::int16_t{3})},
                                      {"FillColor", QColor(Qt::green)},
                                      {"FillStyle", QVariant::fromValue(tarvo::XShpLabel::FillCross)},
                                      {"DisabledBorderColor", QColor(Qt::cyan)},
                                      {"DisabledBorderStyle", QVariant::fromValue(tarvo::XShpLabel::BorderDot)},
                                      {"DisabledBorderWidth", QVariant::fromValue(std::int16_t{2})},
                                      {"DisabledFillColor", QColor(Qt::yellow)},
                                      {"DisabledFillStyle", QVariant::fromValue(tarvo::XShpLabel::FillTransparent)},
                                      {"DisabledForeColor", QColor(Qt::magenta)}});
    expectEachWriteRepaints(*glowing, {{"Caption", QStringLiteral("Glow")},
                                       {"BackColor", QColor(Qt::red)},
                                       {"ForeColor", QColor(Qt::blue)},
                                       {"BackStyle", QVariant::fromValue(tarvo::XGlowLabel::BackTransparent)},
                                       {"BorderStyle", QVariant::fromValue(tarvo::XGlowLabel::BorderFixedSingle)},
                                       {"Alignment", QVariant::fromValue(tarvo::XGlowLabel::Center)},
                                       {"Appearance", QVariant::fromValue(tarvo::XGlowLabel::Flat)},
                                       {"Interval", 0}});
}

TEST_F(DesignerCanvasTest, AnEditedCaptionShowsAtOnce)
{
    // Shrunk to 80 by 40 pixels, so the centred caption's expected centre is half of each size in
    // twips.
    shaped->setGeometry(0, 0, 80, 40);
    QCoreApplication::processEvents();
    // Taken before the edit as the reference image.
    const QImage before = form.grab(shaped->geometry()).toImage();
    PaintCounter counter(shaped, PaintCounter::Parts::Included);

    ASSERT_TRUE(shaped->setProperty("Caption", QStringLiteral("WWWW")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }));
    // What the window shows now, from its backing store, not painted anew.
    const QImage after = form.screen()->grabWindow(form.winId(), 0, 0, 80, 40).toImage();
    // The window grab can come back in another pixel format, so it is converted before comparing.
    EXPECT_NE(after.convertToFormat(before.format()), before);
    // Centred, as the form will show it at run time.
    const QRectF caption = shaped->captionGeometry();
    // captionGeometry is in twips; the caption's centre must be within one twip of half the
    // control's width.
    EXPECT_NEAR(caption.center().x(), ui::pixelsToTwipsX(80) / 2, 1);
    EXPECT_NEAR(caption.center().y(), ui::pixelsToTwipsY(40) / 2, 1);
}

// ---- The glow ----

TEST(TarvoDesignerPlugin, GlowingLabelPlacedFromTheToolboxPulsesOnTheCanvas)
{
    QPluginLoader plugin(QStringLiteral(TARVO_DESIGNER_PLUGIN));
    ASSERT_TRUE(plugin.load()) << plugin.errorString().toStdString();
    // value(1) gives null when the plugin offers fewer than two controls, which the next assertion
    // reports.
    QDesignerCustomWidgetInterface* glowingControl = loadedControls(plugin).value(1);
    ASSERT_NE(glowingControl, nullptr);
    QWidget form;

    // A new instance keeps its own interval of 0 ...
    std::unique_ptr<QWidget> created(glowingControl->createWidget(&form));
    // A control built by the factory alone does not pulse.
    EXPECT_EQ(created->property("Interval").toInt(), 0);

    // ... while the toolbox's form snippet, which Designer and QUiLoader
    // apply after creating the control, gives it the pulse.
    QUiLoader loader;
    // Only the directory holding the plugin under test is searched, so no other installed plugin
    // can supply these classes.
    loader.clearPluginPaths();
    loader.addPluginPath(QFileInfo(QStringLiteral(TARVO_DESIGNER_PLUGIN)).absolutePath());
    // The snippet is wrapped in a buffer so QUiLoader reads it as a form.
    QByteArray snippet = glowingControl->domXml().toUtf8();
    QBuffer buffer(&snippet);
    auto* placed = dynamic_cast<tarvo::XGlowLabel*>(loader.load(&buffer, &form));
    ASSERT_NE(placed, nullptr) << loader.errorString().toStdString();
    // The snippet sets the interval to 50.
    EXPECT_EQ(placed->Interval(), 50);
    const std::uint32_t designColor = placed->ForeColor();
    // While the glow runs, the caption colour moves away from the value it had when placed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return placed->ForeColor() != designColor; }));
}

// ---- Forms ----

// The values that forms/TarvoControls.ui gives, as late binding sees them.
void expectTheFormsValues(QWidget& form)
{
    // Found by the object names the form file gives them.
    const auto* shaped = form.findChild<tarvo::XShpLabel*>(QStringLiteral("slbLabel"));
    const auto* glowing = form.findChild<tarvo::XGlowLabel*>(QStringLiteral("glbLabel"));
    ASSERT_TRUE(shaped && glowing);
    EXPECT_EQ(shaped->ForeColor(), 0x000000FFu);
    EXPECT_EQ(shaped->BorderStyle(), 2);
    EXPECT_EQ(shaped->FillStyle(), 6);
    EXPECT_EQ(shaped->Caption(), QStringLiteral("3"));
    EXPECT_EQ(shaped->FillColor(), 0x80000002u); // not in the form: a new instance's system colour
    // In the same byte order, 0x00FF0000 is blue.
    EXPECT_EQ(glowing->BackColor(), 0x00FF0000u);
    EXPECT_EQ(glowing->Alignment(), 2);
    EXPECT_EQ(glowing->Caption(), QStringLiteral("Glow"));
    EXPECT_EQ(glowing->Interval(), 50);
}

// The form compiled by uic; the next test loads the same file at run time, and both must yield the
// same values.
TEST(TarvoDesignerForms, FormCompiledByUicGivesTheSavedValues)
{
    QWidget form;
    Ui::TarvoControls controls;
    controls.setupUi(&form);
    expectTheFormsValues(form);
}

TEST(TarvoDesignerForms, FormLoadedThroughThePluginGivesTheSavedValues)
{
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QFileInfo(QStringLiteral(TARVO_DESIGNER_PLUGIN)).absolutePath());
    QFile file(QStringLiteral(TARVO_FORM_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Loaded with no parent, so the unique_ptr owns and deletes the form.
    std::unique_ptr<QWidget> form(loader.load(&file));
    ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
    expectTheFormsValues(*form);
}

// A form whose numbers a control refuses (a hand-edited file, one from a
// newer version) still loads in the host, each refused property keeping a
// new instance's value; and a colour that is no colour is refused the same
// way when a host writes it.
TEST(TarvoDesignerForms, ValuesTheControlsRefuseLeaveTheHostRunningWithTheValuesKept)
{
    QUiLoader loader;
    loader.clearPluginPaths();
    loader.addPluginPath(QFileInfo(QStringLiteral(TARVO_DESIGNER_PLUGIN)).absolutePath());
    // The styles lie outside each enum's keys: seven border and eight fill styles for the shaped
    // label, and one past the last key or below zero for each glowing-label choice.
    QByteArray form = R"(<ui version="4.0"><class>Refused</class>
 <widget class="QWidget" name="Refused">
  <widget class="tarvo::XShpLabel" name="slbLabel">
   <property name="BorderStyle"><number>70000</number></property>
   <property name="FillStyle"><number>-40000</number></property>
  </widget>
  <widget class="tarvo::XGlowLabel" name="glbLabel">
   <property name="BackStyle"><number>2</number></property>
   <property name="BorderStyle"><number>5</number></property>
   <property name="Alignment"><number>3</number></property>
   <property name="Appearance"><number>-1</number></property>
  </widget>
 </widget>
 <customwidgets>
  <customwidget><class>tarvo::XShpLabel</class><extends>QWidget</extends><header>tarvo/XShpLabel.h</header></customwidget>
  <customwidget><class>tarvo::XGlowLabel</class><extends>QWidget</extends><header>tarvo/XGlowLabel.h</header></customwidget>
 </customwidgets>
</ui>
)";
    QBuffer buffer(&form);
    std::unique_ptr<QWidget> loaded;
    // A refused value must not let an exception out of the loader.
    ASSERT_NO_THROW(loaded.reset(loader.load(&buffer)));
    ASSERT_NE(loaded, nullptr) << loader.errorString().toStdString();
    auto* shaped = loaded->findChild<tarvo::XShpLabel*>(QStringLiteral("slbLabel"));
    auto* glowing = loaded->findChild<tarvo::XGlowLabel*>(QStringLiteral("glbLabel"));
    ASSERT_TRUE(shaped && glowing);
    // Fresh instances after initNew give the default each refused property must have kept.
    tarvo::XShpLabel newShaped;
    newShaped.initNew();
    tarvo::XGlowLabel newGlowing;
    newGlowing.initNew();
    EXPECT_EQ(shaped->BorderStyle(), newShaped.BorderStyle());
    EXPECT_EQ(shaped->FillStyle(), newShaped.FillStyle());
    EXPECT_EQ(glowing->BackStyle(), newGlowing.BackStyle());
    EXPECT_EQ(glowing->BorderStyle(), newGlowing.BorderStyle());
    EXPECT_EQ(glowing->Alignment(), newGlowing.Alignment());
    EXPECT_EQ(glowing->Appearance(), newGlowing.Appearance());

    // Every colour property of both controls, each written below with an invalid QColor.
    const struct {
        QWidget* control;
        const char* name;
    } colours[] = {
        {shaped, "ForeColor"},           {shaped, "BorderColor"},         {shaped, "FillColor"},
        {shaped, "DisabledBorderColor"}, {shaped, "DisabledFillColor"},   {shaped, "DisabledForeColor"},
        {glowing, "BackColor"},          {glowing, "ForeColor"},
    };
    for (const auto& [control, name] : colours) {
        SCOPED_TRACE(name);
        // The value read before the write is what must still be there after it.
        const QVariant before = control->property(name);
        // An invalid QColor is written; the control must refuse it without throwing and keep the
        // value read just before.
        ASSERT_NO_THROW(control->setProperty(name, QVariant::fromValue(QColor())));
        EXPECT_EQ(control->property(name), before);
    }
}
