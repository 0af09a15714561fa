/*
 * Implements the library's global object: three about-box entry points that each build a fresh
 * COrlaAboutDlg, fill it and call its Show, plus FmtBool, FmtVersion and CenterForm. DoAboutBox
 * takes every text as an argument and uses the active window as owner. DoAboutBox2 and DoAboutBox3
 * both go through fillAndShow, which reads the texts from an "App" object; the two differ only in
 * whether a hyperlink pointer is passed. The version text comes from calling FmtVersion through
 * the object's own dispatch, the same member table an outside caller uses.
 */
#include "quorrel/GMisc.h"

#include "quorrel/COrlaAboutDlg.h"
#include "quorrel/TypeLibrary.h"

#include "automation/MemberTable.h"
#include "core/AutomationError.h"
#include "ui/Twips.h"
#include "ui/WindowObject.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>

namespace quorrel {
namespace {

using automation::MemberKind;
using automation::ObjectRef;
using automation::Variant;
using automation::VarType;

// A number in a format of zeros ("0#", "0###"): at least `digits` digits,
// zeros in front, never cut.
QString zeroPadded(std::int16_t number, int digits)
{
    // The magnitude is padded and the sign put in front, so -5 with 2 digits gives "-05", not
    // "0-5". Widening to int first keeps -32768 positive.
    const int magnitude = std::abs(static_cast<int>(number));
    // arg pads to the field width but never truncates, so 12345 with 4 digits stays "12345".
    const QString text = QStringLiteral("%1").arg(magnitude, digits, 10, QLatin1Char('0'));
    return number < 0 ? QStringLiteral("-") + text : text;
}

QSizeF primaryScreenTwips()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect pixels = screen->geometry();
    return {ui::pixelsToTwipsX(pixels.width()), ui::pixelsToTwipsY(pixels.height())};
}

} // namespace

std::shared_ptr<GMisc> GMisc::instance()
{
    thread_local const std::shared_ptr<GMisc> object = std::make_shared<GMisc>();
    return object;
}

void GMisc::DoAboutBox(const QString& ProductName, const QString& Version, const QString& CopyrightMsg,
                       const automation::FontRef& Font, const automation::PictureRef& Icon, const QString& Notes,
                       bool bSysInfo)
{
    const auto box = std::make_shared<COrlaAboutDlg>();
    box->setProductName(ProductName);
    box->setVersion(Version);
    box->setCopyrightMsg(CopyrightMsg);
    box->setSysInfo(bSysInfo);
    box->setNotes(Notes);
    box->setFont(Font);
    box->setPicture(Icon);
    QWidget* active = QApplication::activeWindow();
    // The active widget is wrapped in a WindowObject so that ownerWindowOf in Show finds its
    // window. With no active window, a null reference gives an unowned dialog.
    box->Show(active ? ObjectRef(ui::WindowObject::create(active)) : ObjectRef());
}

void GMisc::DoAboutBox2(const ObjectRef& AppObj, const ObjectRef& Owner, const automation::PictureRef& Icon,
                        const automation::FontRef& Font, const QString& Notes, bool SysInfo)
{
    fillAndShow(AppObj, Owner, Icon, Font, Notes, SysInfo, nullptr);
}

void GMisc::DoAboutBox3(const ObjectRef& AppObj, const ObjectRef& Owner, const automation::PictureRef& Icon,
                        const automation::FontRef& Font, const QString& Notes, bool SysInfo, const QString& Hyperlink)
{
    fillAndShow(AppObj, Owner, Icon, Font, Notes, SysInfo, &Hyperlink);
}

void GMisc::fillAndShow(const ObjectRef& AppObj, const ObjectRef& Owner, const automation::PictureRef& Icon,
                        const automation::FontRef& Font, const QString& Notes, bool SysInfo, const QString* Hyperlink)
{
    // A null AppObj counts as type "Nothing", which is not "App", so the call returns without an
    // error and without showing anything.
    const QString typeName = AppObj ? AppObj->typeName() : QStringLiteral("Nothing");
    if (typeName != QLatin1String("App"))
        return;
    const auto box = std::make_shared<COrlaAboutDlg>();
    box->setProductName(AppObj->getProperty(QStringLiteral("ProductName")).toString());
    std::vector<Variant> version{AppObj->getProperty(QStringLiteral("Major")).toInteger(),
                                 AppObj->getProperty(QStringLiteral("Minor")).toInteger(),
                                 AppObj->getProperty(QStringLiteral("Revision")).toInteger()};
    // FmtVersion is called by its dispatch id, so the three values travel as Variants. For
    // example, Major 2, Minor 3 and Revision 45 give "2.03.0045".
    box->setVersion(invoke(GMiscDispId::FmtVersion, MemberKind::Method, version).toString());
    box->setCopyrightMsg(AppObj->getProperty(QStringLiteral("LegalCopyright")).toString());
    box->setSysInfo(SysInfo);
    box->setNotes(Notes);
    // DoAboutBox2 passes null here, which leaves the hyperlink empty; an empty link is sized to
    // zero width by the window.
    if (Hyperlink)
        box->setHyperlink(*Hyperlink);
    // A null Font is skipped, leaving the new box's own empty font reference unchanged.
    if (Font)
        box->setFont(Font);
    box->setPicture(Icon);
    box->Show(Owner);
}

bool GMisc::FmtBool(const Variant& vNum, bool bDefault)
{
    const Variant value = vNum.value();
    switch (value.type()) {
    case VarType::Empty: return bDefault;
    case VarType::Integer: return value.toInteger() != 0;
    case VarType::String: {
        const QString upper = value.toString().toUpper();
        if (upper == QLatin1String("TRUE"))
            return true;
        if (upper == QLatin1String("FALSE"))
            return false;
        return bDefault;
    }
    // Any type other than Empty, Integer or String, such as Long or Double, gives false rather
    // than bDefault.
    default: return false;
    }
}

QString GMisc::FmtVersion(std::int16_t Major, std::int16_t Minor, std::int16_t Revision)
{
    return QString::number(Major) + QLatin1Char('.') + zeroPadded(Minor, 2) + QLatin1Char('.') + zeroPadded(Revision, 4);
}

void GMisc::CenterForm(const ObjectRef& F)
{
    if (!F)
        automation::raiseError(automation::ErrorNumber::ObjectNotSet);
    // With no primary screen the size is 0 by 0, so the form ends up at minus half its own size.
    const QSizeF screen = primaryScreenTwips();
    const double width = F->getProperty(QStringLiteral("Width")).toDouble();
    // Left is written before Height is read. In twips, a screen 28800 wide and a form 4800 wide
    // give Left (28800 - 4800) / 2 = 12000.
    F->putProperty(QStringLiteral("Left"), (screen.width() - width) / 2.0);
    const double height = F->getProperty(QStringLiteral("Height")).toDouble();
    F->putProperty(QStringLiteral("Top"), (screen.height() - height) / 2.0);
}

Variant GMisc::invokeMember(const automation::MemberInfo& member, std::vector<Variant>& params)
{
    return memberTable().invoke(*this, member, params);
}

} // namespace quorrel
