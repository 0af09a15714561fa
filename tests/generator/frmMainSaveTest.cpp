// Saving the password to a text file, the unsaved-password question on
// closing, and copying to the clipboard.
#include "MainWindowFixture.h"

#include "core/AutomationError.h"
#include "support/ErrorNumber.h"
#include "ui/SecretClipboard.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Success messages end with "\r" and this sentence. Tests compare the Latin-1 bytes of the text
// against a prefix plus this tail.
const QByteArray kSuccessTail = QByteArray("\rMake sure you keep the file on a disk in a safe place!");

// Each test gets a fresh temporary folder, removed with its contents when the test ends. Every
// file the tests write goes inside it.
class SaveTest : public ShownMainWindow {
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    // Returns "<missing>" when the file cannot be opened, so an absent file fails the comparison
    // instead of looking like an empty one.
    static QByteArray contentOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Returns the permission bits only (masked with 0777), or -1 if stat fails. So 0600 means read
    // and write for the owner alone.
    static int modeOf(const QString& file)
    {
        struct stat status {};
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? static_cast<int>(status.st_mode & 0777) : -1;
    }
    // Hidden files are listed too, so a leftover temporary dot file would show up in the
    // comparison.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }
    // A generated password, replaced by one the test chooses.
    void setPassword(const QString& password)
    {
        // Generates first because Save refuses while no password exists. The label is then
        // overwritten, and Save writes what the label shows.
        form.Generate();
        w().lblPassword->setText(password);
    }

    QTemporaryDir folder;
};

TEST_F(SaveTest, TheButtonAsksForTheFileAndTheDescription)
{
    setPassword(QStringLiteral("pa$$word"));
    // Answers are queued in the order the button asks for them: file, description, then the
    // success box.
    dialogs.answerSaveDialog(path("mine.txt"));
    dialogs.answerInputBox(QStringLiteral("Mail account"));
    dialogs.answerMessageBox(ui::MessageResult::OK);
    QTest::mouseClick(w().cmdSave, Qt::LeftButton);

    ASSERT_EQ(dialogs.saveDialogs().size(), 1u);
    EXPECT_EQ(dialogs.saveDialogs()[0].title, QStringLiteral("Save Password To"));
    EXPECT_EQ(dialogs.saveDialogs()[0].nameFilters,
              (QStringList{QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*.*)")}));
    ASSERT_EQ(dialogs.inputBoxes().size(), 1u);
    EXPECT_EQ(dialogs.inputBoxes()[0].prompt, QStringLiteral("What description would you like to place in the text file?"));
    EXPECT_EQ(dialogs.inputBoxes()[0].title, QStringLiteral("Vexlo 1.1"));
    EXPECT_EQ(dialogs.inputBoxes()[0].defaultText, QString());
    ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes()[0].text.toLatin1(), "Successfuly saved password to file mine.txt" + kSuccessTail);
    EXPECT_EQ(dialogs.messageBoxes()[0].icon, ui::MessageIcon::Information);

    // The description goes on line one and the password on line two, each ending in CR LF.
    EXPECT_EQ(contentOf(path("mine.txt")), QByteArray("Mail account\r\npa$$word\r\n"));
    // The file is readable and writable by its owner only.
    EXPECT_EQ(modeOf(path("mine.txt")), 0600);
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("mine.txt")}); // no temporary file left
}

// Save takes both strings by reference. Empty ones make it ask, and the answers are written back
// into the arguments. A successful save clears passwordUnsaved.
TEST_F(SaveTest, TheChosenFileAndDescriptionAreWrittenBack)
{
    const QString password = form.Generate();
    dialogs.answerSaveDialog(path("back.txt"));
    dialogs.answerInputBox(QStringLiteral("typed"));
    QString fileName;
    QString description;
    EXPECT_TRUE(form.Save(fileName, description));
    EXPECT_EQ(fileName, path("back.txt"));
    EXPECT_EQ(description, QStringLiteral("typed"));
    EXPECT_EQ(contentOf(fileName), QByteArray("typed\r\n") + password.toLatin1() + QByteArray("\r\n"));
    EXPECT_FALSE(form.passwordUnsaved());
}

// The label's design text is no password: before the first Generate of the
// loaded window, Save refuses, asks nothing and leaves every file as it was.
TEST_F(SaveTest, BeforeAnyPasswordSaveRefusesAndWritesNothing)
{
    // An existing file whose content must survive each refused call.
    const QString kept = path("kept.txt");
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\r\n");
    }
    struct Texts {
        const char* name;
        QString fileName;
        QString description;
    };
    const Texts calls[] = {
        {"an existing file and a description", kept, QStringLiteral("d")},
        {"a new file, no description", path("new.txt"), QString()},
        {"neither", QString(), QString()},
    };
    // Each call must throw InvalidProcedureCall with the same wording before any dialog opens. No
    // file may be created or changed. unsaved tells which passwordUnsaved value the window should
    // carry.
    const auto expectRefused = [&](const char* window, bool unsaved) {
        SCOPED_TRACE(window);
        const std::size_t messagesBefore = dialogs.messageBoxes().size();
        // Copied by value because Save takes non-const references and calls is const.
        for (Texts texts : calls) {
            SCOPED_TRACE(texts.name);
            try {
                form.Save(texts.fileName, texts.description);
                // Reached only if Save returned instead of throwing.
                ADD_FAILURE() << "saved the design text";
            } catch (const automation::AutomationError& error) {
                EXPECT_EQ(error.number(), automation::ErrorNumber::InvalidProcedureCall);
                EXPECT_EQ(error.description(),
                          QStringLiteral("No password has been generated yet. Click the Generate button first, then save."));
            }
        }
        EXPECT_TRUE(dialogs.saveDialogs().empty());
        EXPECT_TRUE(dialogs.inputBoxes().empty());
        EXPECT_EQ(dialogs.messageBoxes().size(), messagesBefore) << "no success message";
        EXPECT_EQ(contentOf(kept), QByteArray("old content\r\n"));
        EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("kept.txt")});
        EXPECT_EQ(form.passwordUnsaved(), unsaved);
    };
    expectRefused("a fresh window", false);

    // Generating, declining to save, then unloading and reloading leaves passwordUnsaved true
    // while the label is back to the design text. Save must still refuse.
    form.Generate();
    dialogs.answerMessageBox(ui::MessageResult::No); // not saved on the way out
    form.Unload();
    form.Load();
    expectRefused("a window reloaded after an unload", true);
}

TEST_F(SaveTest, TheButtonBeforeAnyPasswordWarnsWithTheSameWords)
{
    // The button turns the same refusal into an exclamation box and keeps the window open.
    QTest::mouseClick(w().cmdSave, Qt::LeftButton);
    EXPECT_TRUE(dialogs.saveDialogs().empty());
    EXPECT_TRUE(dialogs.inputBoxes().empty());
    ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
    const ui::MessageBoxRequest& warning = dialogs.messageBoxes()[0];
    EXPECT_EQ(warning.text, QStringLiteral("No password has been generated yet. Click the Generate button first, then save."));
    EXPECT_EQ(warning.icon, ui::MessageIcon::Exclamation);
    EXPECT_EQ(warning.buttons, ui::MessageButtons::OK);
    EXPECT_EQ(warning.title, QStringLiteral("Vexlo 1.1"));
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(form.isVisible());

    // Once a password exists the button saves as before.
    const QString password = form.Generate();
    dialogs.answerSaveDialog(path("after.txt"));
    dialogs.answerInputBox(QStringLiteral("d"));
    dialogs.answerMessageBox(ui::MessageResult::OK);
    QTest::mouseClick(w().cmdSave, Qt::LeftButton);
    EXPECT_EQ(contentOf(path("after.txt")), QByteArray("d\r\n") + password.toLatin1() + QByteArray("\r\n"));
}

TEST_F(SaveTest, CancellingTheDialogWritesNothing)
{
    // No save-dialog answer is queued, and the test expects that to act as a cancel: Save returns
    // false and asks nothing more.
    form.Generate();
    QString fileName;
    QString description;
    EXPECT_FALSE(form.Save(fileName, description));
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(dialogs.inputBoxes().empty());
    EXPECT_TRUE(dialogs.messageBoxes().empty());
    EXPECT_TRUE(form.passwordUnsaved());
    EXPECT_TRUE(fileName.isEmpty());
}

TEST_F(SaveTest, CancellingThePromptLeavesTheFirstLineEmpty)
{
    setPassword(QStringLiteral("x"));
    dialogs.answerSaveDialog(path("empty.txt"));
    // std::nullopt stands for a cancelled prompt, which leaves the first line of the file empty.
    dialogs.answerInputBox(std::nullopt);
    QString fileName;
    QString description;
    EXPECT_TRUE(form.Save(fileName, description));
    EXPECT_EQ(contentOf(path("empty.txt")), QByteArray("\r\nx\r\n"));
}

TEST_F(SaveTest, BothTextsGivenAskNothingButTheSuccess)
{
    setPassword(QString::fromUtf8("ab\x01\t\u00e9\u20ac"));
    QString fileName = path("given.txt");
    QString description = QString::fromUtf8("caf\u00e9 \u0100");
    // With both strings passed in, no dialog opens. The success text then has nothing between "to
    // file " and the tail.
    EXPECT_TRUE(form.Save(fileName, description));
    EXPECT_TRUE(dialogs.saveDialogs().empty());
    EXPECT_TRUE(dialogs.inputBoxes().empty());
    ASSERT_EQ(dialogs.messageBoxes().size(), 1u);
    EXPECT_EQ(dialogs.messageBoxes()[0].text.toLatin1(), "Successfuly saved password to file " + kSuccessTail);
    // Windows-1252: other control characters go as they are; a character outside the page becomes "?".
    EXPECT_EQ(contentOf(fileName), QByteArray("caf\xE9 ?\r\nab\x01\t\xE9\x80\r\n"));
}

// The file reads back as description and password only while each is one
// line: a password with a line break is refused with a warning before any
// dialog, a description with one fails with error 5; no file either way.
TEST_F(SaveTest, ALineBreakInThePasswordWarnsAndWritesNothing)
{
    // Covers CR alone, LF alone, CR LF, and a break at the very end.
    const std::vector<const char*> passwords{"a\rb", "a\nb", "\r\n", "ab\r"};
    for (const char* password : passwords) {
        setPassword(QString::fromLatin1(password));
        // Each refusal shows one warning, so one OK is queued for every password.
        dialogs.answerMessageBox(ui::MessageResult::OK);
        QString fileName = path("broken.txt");
        QString description = QStringLiteral("d");
        const bool unsavedBefore = form.passwordUnsaved();
        EXPECT_FALSE(form.Save(fileName, description));
        // A refused save leaves the unsaved flag as it was.
        EXPECT_EQ(form.passwordUnsaved(), unsavedBefore);
    }
    // And with the dialog to come: it is not even shown.
    QString noName;
    QString noDescription;
    dialogs.answerMessageBox(ui::MessageResult::OK);
    // The label still holds "ab\r", so Save refuses before opening the save dialog.
    EXPECT_FALSE(form.Save(noName, noDescription));
    EXPECT_TRUE(dialogs.saveDialogs().empty());
    EXPECT_TRUE(dialogs.inputBoxes().empty());

    // One warning for each of the 4 passwords, plus one for the call with empty names: 5 in all.
    ASSERT_EQ(dialogs.messageBoxes().size(), passwords.size() + 1);
    for (const ui::MessageBoxRequest& warning : dialogs.messageBoxes()) {
        EXPECT_EQ(warning.icon, ui::MessageIcon::Exclamation);
        EXPECT_EQ(warning.buttons, ui::MessageButtons::OK);
        EXPECT_EQ(warning.title, QStringLiteral("Vexlo 1.1"));
        EXPECT_TRUE(warning.text.contains(QStringLiteral("line break")));
    }
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(SaveTest, ALineBreakInTheDescriptionIsError5AndWritesNothing)
{
    setPassword(QStringLiteral("pw"));
    // Each description is tried twice: passed in directly, and answered at the prompt.
    for (const char* given : {"first\nsecond", "a\rb", "end\r\n"}) {
        QString fileName = path("broken.txt");
        QString description = QString::fromLatin1(given);
        EXPECT_EQ(errorNumberOf([&] { form.Save(fileName, description); }),
                  automation::ErrorNumber::InvalidProcedureCall)
            << given;
        // Typed into the prompt instead.
        dialogs.answerInputBox(QString::fromLatin1(given));
        QString empty;
        // fileName is still set, so only the prompt is shown. Its answer must throw as well.
        EXPECT_THROW(form.Save(fileName, empty), automation::AutomationError) << given;
    }
    EXPECT_TRUE(filesInFolder().isEmpty());
    // Called directly, Save throws instead of reporting, so no box appears.
    EXPECT_TRUE(dialogs.messageBoxes().empty());
}

// The file name appears in the error description, and nothing is reported in a box.
TEST_F(SaveTest, AMissingFolderIsPathNotFound)
{
    form.Generate();
    QString fileName = folder.filePath(QStringLiteral("no/such/folder/x.txt"));
    QString description = QStringLiteral("d");
    try {
        form.Save(fileName, description);
        ADD_FAILURE() << "saved into a folder that does not exist";
    } catch (const automation::AutomationError& error) {
        EXPECT_EQ(error.number(), automation::ErrorNumber::PathNotFound);
        EXPECT_TRUE(error.description().contains(fileName));
    }
    EXPECT_TRUE(dialogs.messageBoxes().empty());
}

TEST_F(SaveTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const QString fileName = path("old.txt");
    {
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content\r\n");
    }
    // 4096 characters cannot fit under the 100-byte limit set below.
    setPassword(QString(4096, u'x'));
    // Files may grow to 100 bytes only: the write fails as on a full disk.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default, SIGXFSZ ends the process. Ignoring it makes the oversized write fail with an
    // error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the saved limits can be restored afterwards.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const int number = errorNumberOf([&] {
        QString name = fileName;
        QString description = QStringLiteral("d");
        form.Save(name, description);
    });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The failed write maps to DiskFull. The old file and the folder listing stay exactly as
    // before.
    EXPECT_EQ(number, automation::ErrorNumber::DiskFull);
    EXPECT_EQ(contentOf(fileName), QByteArray("old content\r\n"));
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("old.txt")});
}

TEST_F(SaveTest, AFolderThatRefusesWritingIsPermissionDenied)
{
    // The superuser may write anywhere, so a read-only folder would not refuse the write.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write anywhere";
    form.Generate();
    const QString fileName = path("kept.txt");
    // An existing file, which must still be there after the refused save.
    QFile(fileName).open(QIODevice::WriteOnly);
    // 0555 forbids creating files in the folder, including any temporary file.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
    const int number = errorNumberOf([&] {
        QString name = fileName;
        QString description = QStringLiteral("d");
        form.Save(name, description);
    });
    ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    EXPECT_EQ(number, automation::ErrorNumber::PermissionDenied);
    EXPECT_TRUE(QFile::exists(fileName));
}

// ------------------------------------------------------------------ closing

class CloseTest : public SaveTest {
protected:
    void clickClose() { QTest::mouseClick(w().cmdClose, Qt::LeftButton); }
    // Counts Yes/No/Cancel boxes, the kind the unsaved-password question uses. Each box adds 0 or
    // 1.
    int questionsAsked() const
    {
        int count = 0;
        for (const auto& box : dialogs.messageBoxes())
            count += box.buttons == ui::MessageButtons::YesNoCancel;
        return count;
    }
    // Passes both strings, so Save opens no dialog. The queued OK answers the success box.
    void saveGiven()
    {
        QString fileName = path("saved.txt");
        QString description = QStringLiteral("d");
        dialogs.answerMessageBox(ui::MessageResult::OK);
        form.Save(fileName, description);
    }
};

// With no password generated, closing asks nothing, requests the end of the program once and
// unloads the window.
TEST_F(CloseTest, NothingGeneratedAsksNothingAndEndsTheProgram)
{
    QSignalSpy end(&form, &frmMain::endProgramRequested);
    clickClose();
    EXPECT_TRUE(dialogs.messageBoxes().empty());
    EXPECT_EQ(end.count(), 1);
    EXPECT_FALSE(form.isLoaded());
}

// Cancel keeps the window, sends no end request and leaves unloadAccepted false.
TEST_F(CloseTest, GenerateThenCloseAsksAndCancelKeepsEverything)
{
    QSignalSpy end(&form, &frmMain::endProgramRequested);
    form.Generate();
    dialogs.answerMessageBox(ui::MessageResult::Cancel);
    clickClose();
    ASSERT_EQ(questionsAsked(), 1);
    const auto& question = dialogs.messageBoxes().back();
    EXPECT_EQ(question.text, QStringLiteral("You have not save the generated password.\rDo you want to save it now?"));
    EXPECT_EQ(question.icon, ui::MessageIcon::Question);
    EXPECT_EQ(end.count(), 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.unloadAccepted());
}

TEST_F(CloseTest, NoClosesWithoutSaving)
{
    QSignalSpy end(&form, &frmMain::endProgramRequested);
    form.Generate();
    dialogs.answerMessageBox(ui::MessageResult::No);
    clickClose();
    EXPECT_EQ(end.count(), 1);
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(CloseTest, YesSavesThenClosesEvenWhenTheDialogIsCancelled)
{
    QSignalSpy end(&form, &frmMain::endProgramRequested);
    form.Generate();
    // Yes runs Save. No file answer is queued, so the dialog is cancelled, and the window still
    // closes.
    dialogs.answerMessageBox(ui::MessageResult::Yes);
    clickClose();
    EXPECT_EQ(dialogs.saveDialogs().size(), 1u);
    EXPECT_EQ(end.count(), 1);
    EXPECT_TRUE(form.unloadAccepted());
}

TEST_F(CloseTest, AFailedSaveOnYesIsReportedAndTheWindowStays)
{
    QSignalSpy end(&form, &frmMain::endProgramRequested);
    form.Generate();
    // Queued in order: Yes to the question, a file in a missing folder, a description, and OK to
    // the error report.
    dialogs.answerMessageBox(ui::MessageResult::Yes);
    dialogs.answerSaveDialog(folder.filePath(QStringLiteral("missing/x.txt")));
    dialogs.answerInputBox(QStringLiteral("d"));
    dialogs.answerMessageBox(ui::MessageResult::OK); // the report
    clickClose();
    EXPECT_EQ(end.count(), 0);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.passwordUnsaved());
    // The save error is reported as number 76, and the password stays unsaved, so the window
    // remains open.
    EXPECT_TRUE(dialogs.messageBoxes().back().text.startsWith(QStringLiteral("Error 76: Path not found")));
}

TEST_F(CloseTest, TheQuestionFollowsSavesAndNewPasswords)
{
    form.Generate();
    saveGiven();
    // The last password was saved, so unloading asks nothing.
    form.Unload(); // Generate, Save, close: no question
    EXPECT_EQ(questionsAsked(), 0);
    EXPECT_FALSE(form.isLoaded());

    form.Show();
    form.Generate();
    saveGiven();
    form.Generate();
    dialogs.answerMessageBox(ui::MessageResult::Cancel);
    // A newer password after the save is unsaved again, so the question returns.
    form.Unload(); // Generate, Save, Generate, close: asked again
    EXPECT_EQ(questionsAsked(), 1);

    form.Copy();
    dialogs.answerMessageBox(ui::MessageResult::Cancel);
    // Copy leaves passwordUnsaved set. After Cancel the window stays loaded.
    form.Unload(); // Generate, Copy, close: copying does not count as saving
    EXPECT_EQ(questionsAsked(), 2);
    EXPECT_TRUE(form.isLoaded());
}

TEST_F(CloseTest, FieldsOutliveTheLoadedWindow)
{
    // Fields on the form keep their values across Unload and Load.
    form.MemoryName = QStringLiteral("Mirrak");
    form.Generate();
    dialogs.answerMessageBox(ui::MessageResult::No);
    form.Unload(); // as the close box or Terminate do: the program goes on
    EXPECT_FALSE(form.isLoaded());

    form.Load();
    EXPECT_EQ(form.MemoryName, QStringLiteral("Mirrak"));
    EXPECT_TRUE(form.passwordUnsaved());
    EXPECT_TRUE(form.unloadAccepted());
    EXPECT_EQ(w().lblPassword->text(), QStringLiteral("Click the Generate button to generate a new password."));
    // The fourth step's tip is built from MemoryName.
    EXPECT_EQ(form.stepTips()[3], QStringLiteral("Click the Copy button to copy the password to Mirrak."));
    EXPECT_FALSE(form.isVisible());
    // Closing the reloaded window asks the question again.
    dialogs.answerMessageBox(ui::MessageResult::Cancel);
    form.Unload();
    // Cancel on the reloaded window sets unloadAccepted back to false.
    EXPECT_FALSE(form.unloadAccepted());
}

TEST_F(CloseTest, TheCloseBoxUnloadsWithoutEndingTheProgram)
{
    QSignalSpy end(&form, &frmMain::endProgramRequested);
    QSignalSpy unloaded(&form, &frmMain::unloaded);
    // Nothing was generated, so the close box unloads without asking and without requesting the
    // end of the program.
    w().close();
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_EQ(end.count(), 0);
    EXPECT_FALSE(form.isLoaded());
}

// ------------------------------------------------------------------ copy

using CopyTest = ShownMainWindow;

TEST_F(CopyTest, WithoutTheCompanionTheClipboardTakesThePasswordAsASecret)
{
    const QString password = form.Generate();
    EXPECT_EQ(form.Copy(), password);
    EXPECT_TRUE(dialogs.messageBoxes().empty());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), password);
    // Besides the text, the clipboard carries the hint format with the bytes "secret".
    EXPECT_EQ(data->data(QString::fromLatin1(ui::kPasswordManagerHintFormat)), QByteArray("secret"));
    // Copying moves the focus to Close and makes step 5 current, the last step, which disables the
    // next-step arrow.
    EXPECT_EQ(focusName(), QStringLiteral("cmdClose"));
    EXPECT_EQ(form.currentStep(), 5);
    EXPECT_FALSE(w().cmdNextStep->isEnabled());
    EXPECT_TRUE(form.passwordUnsaved());
}

TEST_F(CopyTest, BeforeAnyPasswordTheDesignTextIsCopied)
{
    const QString design = QStringLiteral("Click the Generate button to generate a new password.");
    // Copy takes whatever the label shows, even the design text.
    EXPECT_EQ(form.Copy(), design);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), design);
}

TEST_F(CopyTest, AnEmptyPasswordCopiesEmptyText)
{
    // A length of 0 gives an empty password, and Copy passes that empty text on to the clipboard.
    w().txtPassLen->setText(QStringLiteral("0"));
    form.Generate();
    EXPECT_EQ(form.Copy(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

} // namespace
