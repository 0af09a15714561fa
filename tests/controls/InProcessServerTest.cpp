// The library as an in-process server: registration in a registry hive and
// creation by class id through the loaded library file.
#include "support/ScratchHiveTest.h"
#include "automation/InProcessServer.h"
#include "tarvo/TypeLibrary.h"
#include "tarvo/XGlowLabel.h"
#include "tarvo/XShpLabel.h"

#include "core/AutomationError.h"
#include "automation/ClassRegistry.h"
#include "system/RegistryHive.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace tarvo;
using automation::ClassRegistry;
using sysapi::HKEY_CLASSES_ROOT;
using sysapi::RegistryHive;

namespace {

// Registry key under HKEY_CLASSES_ROOT for the shaped label's class id; the tests below read its
// subkeys, and the ProgID's CLSID value is expected to hold this same id.
const QString kClassKey = QStringLiteral("CLSID\\{58AE1F7C-29A3-11D4-B0AB-006208C10000}");

// A registry hive of the test's own, current while the test runs.
class InProcessServerTest : public ScratchHiveTest {
protected:

    // Reads the default value (empty name) from the test's live hive; once unregistration has
    // removed a key or value, the tests expect this to be a null string.
    QString value(const QString& key) const { return hive->stringValue(HKEY_CLASSES_ROOT, key, {}); }

};

} // namespace

// DllRegisterServer is never called here, so the class must already be known to the in-process
// registry just from the library being loaded.
TEST_F(InProcessServerTest, LoadingTheLibraryRegistersItsClassInTheProcess)
{
    ASSERT_TRUE(ClassRegistry::instance().isRegistered(kXShpLabelClassId));
    EXPECT_EQ(ClassRegistry::instance().classIdOf(QStringLiteral("tarvo.xshplabel")), kXShpLabelClassId);
    const automation::ObjectRef object = ClassRegistry::instance().createObject(QStringLiteral("Tarvo.XShpLabel"));
    EXPECT_EQ(object->typeName(), QStringLiteral("XShpLabel"));
}

TEST_F(InProcessServerTest, RegisteredLibraryIsLoadedByClassId)
{
    ASSERT_EQ(DllRegisterServer(), 0);

    // A second hive opened on the same file shows that registration saved to disk and did not only
    // change the in-memory hive.
    RegistryHive saved(hive->filePath());
    ASSERT_TRUE(saved.load());
    const QString library = saved.stringValue(HKEY_CLASSES_ROOT, kClassKey + QStringLiteral("\\InprocServer32"), {});
    // Comparing canonical paths resolves links and relative parts, so a symlinked library still
    // matches the build's TARVO_LIBRARY_FILE.
    EXPECT_EQ(QFileInfo(library).canonicalFilePath(), QFileInfo(QStringLiteral(TARVO_LIBRARY_FILE)).canonicalFilePath());
    EXPECT_EQ(value(kClassKey + QStringLiteral("\\ProgID")), QStringLiteral("Tarvo.XShpLabel"));
    EXPECT_EQ(value(QStringLiteral("Tarvo.XShpLabel\\CLSID")), QStringLiteral("{58AE1F7C-29A3-11D4-B0AB-006208C10000}"));
    EXPECT_EQ(value(kClassKey + QStringLiteral("\\TypeLib")), QStringLiteral("{58AE1F7A-29A3-11D4-B0AB-006208C10000}"));

    // Forgotten by the process, the class is found through the hive and the
    // library's exported factory.
    ClassRegistry::instance().unregisterClass(kXShpLabelClassId);
    const automation::ObjectRef object = ClassRegistry::instance().createObject(kXShpLabelClassId);
    ASSERT_TRUE(object);
    // The dynamic_cast checks the concrete type of what came back through the hive, not just that
    // some object was created.
    EXPECT_NE(dynamic_cast<XShpLabel*>(object.get()), nullptr);

    ASSERT_EQ(DllUnregisterServer(), 0);
    EXPECT_TRUE(value(kClassKey + QStringLiteral("\\InprocServer32")).isNull());
    EXPECT_TRUE(value(QStringLiteral("Tarvo.XShpLabel\\CLSID")).isNull());
    // The class is forgotten again, so the next creation can only come from the hive, which no
    // longer names it.
    ClassRegistry::instance().unregisterClass(kXShpLabelClassId);
    // Failure must come as an AutomationError carrying CannotCreateObject; reaching the FAIL line
    // means creation wrongly succeeded.
    try {
        ClassRegistry::instance().createObject(kXShpLabelClassId);
        FAIL() << "created an unregistered class";
    } catch (const automation::AutomationError& error) {
        EXPECT_EQ(error.number(), automation::ErrorNumber::CannotCreateObject);
    }
}

TEST_F(InProcessServerTest, EntryPointsAnswerForTheirOwnClassesOnly)
{
    automation::ObjectFactory* factory = nullptr;
    EXPECT_EQ(DllGetClassObject("{58AE1F7C-29A3-11D4-B0AB-006208C10000}", &factory), 0);
    EXPECT_NE(factory, nullptr);
    // An unknown id must also clear the out pointer, which still held the factory from the
    // previous call.
    EXPECT_EQ(DllGetClassObject("{00000000-29A3-11D4-B0AB-006208C10000}", &factory), automation::kClassNotAvailable);
    EXPECT_EQ(factory, nullptr);
    // Text that is not a braced id gets the same not-available code as an unknown id.
    EXPECT_EQ(DllGetClassObject("not a class id", &factory), automation::kClassNotAvailable);
    // A null out pointer is only required to give a non-zero result, not a particular code.
    EXPECT_NE(DllGetClassObject("{58AE1F7C-29A3-11D4-B0AB-006208C10000}", nullptr), 0);
    EXPECT_EQ(DllCanUnloadNow(), 1);
}

TEST_F(InProcessServerTest, ControlDeletedByItsParentIsNotDeletedAgain)
{
    automation::ObjectFactory* factory = nullptr;
    ASSERT_EQ(DllGetClassObject("{58AE1F7C-29A3-11D4-B0AB-006208C10000}", &factory), 0);
    automation::ObjectRef object = (*factory)();
    auto parent = std::make_unique<QWidget>();
    dynamic_cast<QWidget*>(object.get())->setParent(parent.get());
    // Destroying the parent deletes its child widget, so the control is already gone before its
    // ObjectRef is released; the test passes if nothing crashes.
    parent.reset();
    object.reset(); // the widget is gone already: nothing left to delete
    SUCCEED();
}

TEST_F(InProcessServerTest, GlowingLabelIsServedUnderItsOwnIdentity)
{
    const QString classId = QStringLiteral("{58AE1F7F-29A3-11D4-B0AB-006208C10000}");
    const QString classKey = QStringLiteral("CLSID\\") + classId;
    EXPECT_EQ(ClassRegistry::instance().classIdOf(QStringLiteral("Tarvo.XGlowLabel")), kXGlowLabelClassId);
    const automation::ObjectRef byProgId = ClassRegistry::instance().createObject(QStringLiteral("Tarvo.XGlowLabel"));
    EXPECT_EQ(byProgId->typeName(), QStringLiteral("XGlowLabel"));

    automation::ObjectFactory* factory = nullptr;
    // DllGetClassObject takes a char string, hence toLatin1 on the glowing label's id.
    ASSERT_EQ(DllGetClassObject(classId.toLatin1().constData(), &factory), 0);
    // The created object lives only in a temporary ObjectRef, released at the end of this
    // statement.
    EXPECT_NE(dynamic_cast<XGlowLabel*>((*factory)().get()), nullptr);

    ASSERT_EQ(DllRegisterServer(), 0);
    EXPECT_EQ(value(classKey + QStringLiteral("\\ProgID")), QStringLiteral("Tarvo.XGlowLabel"));
    EXPECT_EQ(value(QStringLiteral("Tarvo.XGlowLabel\\CLSID")), classId);
    // Only the suffix is checked, because the start of the value is the library path.
    EXPECT_TRUE(value(classKey + QStringLiteral("\\ToolboxBitmap32")).endsWith(QStringLiteral(", 30000")));
    EXPECT_EQ(value(classKey + QStringLiteral("\\MiscStatus\\1")), QStringLiteral("131473"));
    // The Control key holds no value, so only its presence is checked, using the full
    // root-prefixed path that keyPaths reports.
    EXPECT_TRUE(hive->keyPaths().contains(QStringLiteral("HKEY_CLASSES_ROOT\\") + classKey + QStringLiteral("\\Control")));
    // The shaped label keeps its own bitmap.
    EXPECT_TRUE(value(kClassKey + QStringLiteral("\\ToolboxBitmap32")).endsWith(QStringLiteral(", 30001")));

    ASSERT_EQ(DllUnregisterServer(), 0);
    EXPECT_TRUE(value(classKey + QStringLiteral("\\ProgID")).isNull());
    EXPECT_TRUE(value(QStringLiteral("Tarvo.XGlowLabel\\CLSID")).isNull());
}
