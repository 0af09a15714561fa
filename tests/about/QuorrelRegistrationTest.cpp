// Quorrel as an in-process server seen from a program that does not link
// it: registered into a hive by its own entry points (through the register
// tool), then found through the hive, loaded and used by late binding.
#include "AboutDialogWatcher.h"
#include "AboutTestSupport.h"

#include "core/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "automation/StdPicture.h"
#include "system/RegistryHive.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>

#include <gtest/gtest.h>

using automation::ClassRegistry;
using automation::MemberKind;
using automation::Variant;
using sysapi::HKEY_CLASSES_ROOT;

namespace {

// The two class keys under HKEY_CLASSES_ROOT that the rows below extend; kGMiscClassId is the same
// id as kGMiscKey's, so creating by it must reach the class the ProgID reaches.
const QString kGMiscKey = QStringLiteral("CLSID\\{4CA34524-0B85-11D3-A44E-D09486F92F04}");
const QString kAboutKey = QStringLiteral("CLSID\\{6A1C48F0-061E-11D3-A44E-C9BA814BF506}");
const QUuid kGMiscClassId(QStringLiteral("{4CA34524-0B85-11D3-A44E-D09486F92F04}"));

using QuorrelRegistrationTest = RegisterToolTest;

TEST_F(QuorrelRegistrationTest, RegistrationWritesAndRemovesBothClasses)
{
    ASSERT_EQ(runRegisterTool(), 0);
    struct Row {
        QString key;
        QString valueName;
        QString expected;
    };
    // The InprocServer32 default value must equal this absolute path, which is not canonicalised.
    // A row with an empty value name reads the key's default value.
    const QString library = QFileInfo(QStringLiteral(QUORREL_LIBRARY_FILE)).absoluteFilePath();
    const Row rows[] = {
        {kGMiscKey + QStringLiteral("\\ProgID"), {}, QStringLiteral("Quorrel.GMisc")},
        {kGMiscKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel"), QStringLiteral("Apartment")},
        {kGMiscKey + QStringLiteral("\\TypeLib"), {}, QStringLiteral("{6A1C48EE-061E-11D3-A44E-C9BA814BF506}")},
        {kGMiscKey + QStringLiteral("\\Version"), {}, QStringLiteral("2C.0")},
        {kAboutKey + QStringLiteral("\\ProgID"), {}, QStringLiteral("Quorrel.COrlaAboutDlg")},
        {kAboutKey + QStringLiteral("\\InprocServer32"), {}, library},
        {QStringLiteral("Quorrel.GMisc\\CLSID"), {}, QStringLiteral("{4CA34524-0B85-11D3-A44E-D09486F92F04}")},
        {QStringLiteral("Quorrel.COrlaAboutDlg\\CLSID"), {}, QStringLiteral("{6A1C48F0-061E-11D3-A44E-C9BA814BF506}")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(hive->stringValue(HKEY_CLASSES_ROOT, row.key, row.valueName), row.expected);
    }

    // With /u the tool must remove every value the first half read; the test takes a null string,
    // not merely an empty one, as the mark of an absent value.
    ASSERT_EQ(runRegisterTool({QStringLiteral("/u")}), 0);
    for (const Row& row : rows)
        EXPECT_TRUE(hive->stringValue(HKEY_CLASSES_ROOT, row.key, row.valueName).isNull()) << row.key.toStdString();
}

TEST_F(QuorrelRegistrationTest, AProgramThatDoesNotLinkTheLibraryCreatesItByProgIdAndShowsTheBox)
{
    // Before registration the hive has no Quorrel.GMisc, so late binding fails with error number
    // 429 rather than returning an empty reference.
    EXPECT_EQ(errorNumberOf([] { ClassRegistry::instance().createObject(QStringLiteral("Quorrel.GMisc")); }), 429);

    ASSERT_EQ(runRegisterTool(), 0);
    const automation::ObjectRef misc = ClassRegistry::instance().createObject(QStringLiteral("Quorrel.GMisc"));
    ASSERT_TRUE(misc);
    EXPECT_EQ(misc->typeName(), QStringLiteral("GMisc"));
    // Objects are compared by reference: creating by class id must hand back the very object the
    // ProgID call made, not an equal new one.
    EXPECT_EQ(ClassRegistry::instance().createObject(kGMiscClassId), misc) << "one GMisc per thread";
    // Three 16-bit parts, 1, 1 and 0, come back as 1.01.0000: the minor part is padded to two
    // digits and the last part to four.
    std::vector<Variant> version{std::int16_t{1}, std::int16_t{1}, std::int16_t{0}};
    EXPECT_EQ(misc->invoke(QStringLiteral("FmtVersion"), MemberKind::Method, version).toString(),
              QStringLiteral("1.01.0000"));

    const automation::ObjectRef box = ClassRegistry::instance().createObject(QStringLiteral("Quorrel.COrlaAboutDlg"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->typeName(), QStringLiteral("COrlaAboutDlg"));

    QString title;
    AboutDialogWatcher watcher([&](QDialog& dialog) { title = AboutDialogWatcher::caption(dialog, "lblProductName"); });
    // DoAboutBox2 takes the application object, an empty object reference and a picture, in that
    // order.
    std::vector<Variant> args{
        appObject(), automation::ObjectRef(),
        automation::StdPicture::fromIcon(QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton))};
    misc->invoke(QStringLiteral("DoAboutBox2"), MemberKind::Method, args);
    EXPECT_TRUE(watcher.wasShown());
    // The product name and the version line are joined by a carriage return in the one caption.
    EXPECT_EQ(title, QStringLiteral("Vexlo 1.1\rVersion: 1.01.0000"));
}

} // namespace
