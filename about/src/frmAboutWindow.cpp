/*
 * Builds the about dialog's widgets by hand. Each widget is placed in twips, converted to pixels,
 * and given the Tahoma design font. The form fills the labels through setCaption, which keeps the
 * caption as set, carriage returns included, in a property and shows a copy with line breaks;
 * caption reads that property back. setHyperlinkCaption and setPicture also resize their label to
 * fit its content, so an empty caption or a null picture takes no space. Esc is routed to OK, the
 * close box emits closeBoxPressed, and paintEvent draws the etched separator on top of the default
 * painting.
 */
#include "frmAboutWindow.h"

#include "ui/Fonts.h"
#include "ui/OleColor.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace quorrel {
namespace {

constexpr double kFontPoints = 8.4;
constexpr double kHyperlinkFontPoints = 7.8;
const QString kFontFace = QStringLiteral("Tahoma");
// The caption property of a label, kept as the form set it (with its
// carriage returns), beside the text the widget shows.
const char* const kCaptionProperty = "Caption";

// Every control gets its object name, twip geometry and the design font here, so any other font
// must be set after place, as lblHyperlink's is.
template <typename Control>
Control* place(Control* control, const char* name, double left, double top, double width, double height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(ui::twipsRect(left, top, width, height));
    control->setFont(ui::designFont(kFontFace, kFontPoints));
    return control;
}

QLabel* label(QWidget* container, const QString& caption, bool wordWrap = true)
{
    auto* control = new QLabel(container);
    // Plain text keeps a caption containing '<' or '&' from being read as rich text.
    control->setTextFormat(Qt::PlainText);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    control->setWordWrap(wordWrap);
    control->setFocusPolicy(Qt::NoFocus);
    frmAboutWindow::setCaption(control, caption);
    return control;
}

void setTextColour(QWidget* control, const QColor& colour)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

QLabel* pictureBox(QWidget* container)
{
    auto* control = new QLabel(container);
    control->setFrameShape(QFrame::NoFrame);
    control->setFocusPolicy(Qt::NoFocus);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return control;
}

// Registers Tahoma for a host that loaded the library before it had a GUI
// application (DesignFonts.cpp registers it at load otherwise).
void registerFontsOnce()
{
    // The comma expression runs registerDesignFonts once, during the static's initialisation.
    // Every later window skips it.
    static const bool registered = (ui::registerDesignFonts(), true);
    (void)registered;
}

QPixmap designIcon()
{
    // The style's information icon at 32 by 32 pixels is the picture shown until the form sets
    // one.
    return QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
}

} // namespace

frmAboutWindow::frmAboutWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint)
{
    registerFontsOnce();
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFont(ui::designFont(kFontFace, kFontPoints));
    // Size and position are given in twips and converted, so the dialog follows whatever
    // conversion ui/Twips applies.
    setFixedSize(ui::twipsToPixelsX(5736), ui::twipsToPixelsY(4308));
    move(ui::twipsToPixelsX(2340), ui::twipsToPixelsY(1932));

    picIcon = place(pictureBox(this), "picIcon", 240, 240, 384, 384);
    setPicture(picIcon, designIcon());

    lblProductName = place(label(this, QStringLiteral("Application Title")), "lblProductName", 1050, 240, 3885, 480);
    setTextColour(lblProductName, Qt::black);
    lblCopyrightMsg = place(label(this, QStringLiteral("Copyright Message")), "lblCopyrightMsg", 1050, 780, 3885, 225);
    lblDescription = place(label(this, QString()), "lblDescription", 1050, 1125, 3885, 1170);
    setTextColour(lblDescription, Qt::black);

    // Without word wrap the link stays on one line, and setHyperlinkCaption sets its width from
    // the text.
    lblHyperlink = place(label(this, QString(), false), "lblHyperlink", 1080, 2520, 624, 192);
    QFont linkFont = ui::designFont(kFontFace, kHyperlinkFontPoints);
    linkFont.setUnderline(true);
    lblHyperlink->setFont(linkFont);
    // Uses the system Highlight colour if it resolves, otherwise blue.
    setTextColour(lblHyperlink, ui::oleColorToQColor(ui::SystemColor::Highlight).value_or(QColor(Qt::blue)));
    lblHyperlink->setCursor(Qt::PointingHandCursor);
    setHyperlinkCaption(QStringLiteral("Hyperlink"));

    lblDisclaimer = place(label(this, QStringLiteral("Warning: ...")), "lblDisclaimer", 252, 2988, 3876, 1188);
    setTextColour(lblDisclaimer, Qt::black);

    cmdOK = place(new QPushButton(QStringLiteral("OK"), this), "cmdOK", 4245, 2988, 1260, 345);
    cmdOK->setToolTip(QStringLiteral("Closes the window"));
    // OK is the default button, so Enter presses it unless another auto-default button has focus.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdSysInfo = place(new QPushButton(QStringLiteral("&System Info..."), this), "cmdSysInfo", 4260, 3432, 1245, 345);
    cmdSysInfo->setToolTip(QStringLiteral("Retrieves information about your system"));
    // A focused command button takes Enter; OK takes it everywhere else.
    cmdSysInfo->setAutoDefault(true);
    setTabOrder(cmdOK, cmdSysInfo);

    picAuthor = place(pictureBox(this), "picAuthor", 4200, 120, 1395, 1935);
    // The picture is loaded from the Qt resource and starts hidden.
    picAuthor->setPixmap(QPixmap(QStringLiteral(":/quorrel/author.jpg")));
    picAuthor->hide();

    timTimer = new QTimer(this);
    timTimer->setObjectName(QStringLiteral("timTimer"));
    // The timer is a 500 ms precise timer, created stopped.
    timTimer->setTimerType(Qt::PreciseTimer);
    timTimer->setInterval(500);

    cmdOK->setFocus();
}

void frmAboutWindow::setCaption(QLabel* label, const QString& caption)
{
    label->setProperty(kCaptionProperty, caption);
    QString shown = caption;
    // "\r\n" is replaced first so the pair becomes one line break, not two. A lone "\r" then
    // becomes "\n", so "A\r\nB\rC" shows as three lines.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    label->setText(shown);
}

QString frmAboutWindow::caption(const QLabel* label) { return label->property(kCaptionProperty).toString(); }

void frmAboutWindow::setHyperlinkCaption(const QString& caption)
{
    setCaption(lblHyperlink, caption);
    const QFontMetrics metrics(lblHyperlink->font());
    // An empty caption gives width 0, so the label takes no space and cannot be clicked. Otherwise
    // the width is measured on the shown text, after the line breaks are converted.
    const int width = caption.isEmpty() ? 0 : metrics.horizontalAdvance(lblHyperlink->text());
    lblHyperlink->resize(width, metrics.height());
}

void frmAboutWindow::setPicture(QLabel* pictureBox, const QPixmap& picture)
{
    pictureBox->setPixmap(picture);
    // deviceIndependentSize divides by the pixmap's device pixel ratio, so a high-DPI pixmap takes
    // its logical size. A null pixmap shrinks the box to nothing.
    pictureBox->resize(picture.isNull() ? QSize(0, 0) : picture.deviceIndependentSize().toSize());
}

void frmAboutWindow::keyPressEvent(QKeyEvent* event)
{
    // OK is the cancel button too: Esc presses it, like Enter.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAboutWindow::closeEvent(QCloseEvent* event)
{
    // The close is accepted first so that the dialog closes; the signal then tells the form that
    // the close box was used.
    event->accept();
    emit closeBoxPressed();
    QDialog::closeEvent(event);
}

void frmAboutWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // The etched separator: a grey row with a white band of 2 pixels below it.
    // Both are filled as whole pixel rows: a 2-pixel pen is centred on its
    // line and would cover the grey row above it.
    const int greyRow = ui::twipsToPixelsY(2808);
    // The white band starts at least one row below the grey. At low DPI, where both twip values
    // round to the same pixel, the two bands would otherwise overlap.
    const int whiteRow = std::max(ui::twipsToPixelsY(2820), greyRow + 1);
    const int greyLeft = ui::twipsToPixelsX(96);
    const int whiteLeft = ui::twipsToPixelsX(108);
    // A QRect made from two points includes both corners, so the grey band is one pixel row and
    // the white one, ending at whiteRow + 1, is two rows.
    painter.fillRect(QRect(QPoint(greyLeft, greyRow), QPoint(ui::twipsToPixelsX(5666), greyRow)),
                     QColor(0x80, 0x80, 0x80));
    painter.fillRect(QRect(QPoint(whiteLeft, whiteRow), QPoint(ui::twipsToPixelsX(5663), whiteRow + 1)), Qt::white);
}

} // namespace quorrel
