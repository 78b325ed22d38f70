/*
 * Builds a settings dialog for two game file paths, the OpenGL switch, the four corner colours of
 * the text window and the text options, and writes them back when accepted. The constructor
 * creates the widgets, connects them, then fills them from Config. Edits stay in the widgets and
 * in four colour members, which the slots update and setWindowColors() redraws. accept() is where
 * they reach Config, after which the game data is loaded again from the new paths.
 */
#include "app/ConfigWindow.h"

#include "data/Config.h"
#include "data/Data.h"
#include "text_ui/TextPreview.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

// The low 32 bits of the stored number: colours are written unsigned, but a value written signed
// (or by hand) names the same colour. What is no number at all reads as 0.
QRgb storedColor(const char *key, QRgb defaultValue)
{
    // The detour through 64 bits lets both spellings of a colour through: 4278190208 and -16777088
    // both keep the low bits 0xFF000080. A direct 32-bit signed conversion could not hold the
    // first of them.
    bool ok = false;
    const qlonglong value = Config::value(QLatin1String(key), uint(defaultValue)).toLongLong(&ok);
    return ok ? QRgb(quint32(quint64(value))) : 0;
}

// Makes the label that shows a file path. accept() and changePath() read its text back, so the
// label also holds the chosen path and must contain nothing but that path.
QLabel *pathLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The fixed width keeps a long path from stretching the dialog, and a short one from shrinking
    // it.
    label->setFixedWidth(500);
    // A path is shown as it is, never read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The order matters: widgets first, then the connections, then the stored values, so that ticking
// a path box while loading already runs its slot. The preview is drawn last, once all four colours
// are known.
ConfigWindow::ConfigWindow(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setWindowTitle(tr("Configuration"));

    QString kernelPath = Config::value(QLatin1String(Config::kernel2Path)).toString();
    QString charPath = Config::value(QLatin1String(Config::charPath)).toString();
    const QString dataPath = Data::ff7DataPath();

    auto *depGroup = new QGroupBox(tr("Dépendances"), this);
    kernelAutoBox = new QCheckBox(tr("Kernel2.bin"), depGroup);
    kernelAutoBox->setObjectName(QStringLiteral("kernelAutoBox"));
    kernelPathLabel = pathLabel(depGroup);
    kernelPathLabel->setObjectName(QStringLiteral("kernelPathLabel"));
    kernelPathButton = new QPushButton(tr("Changer"), depGroup);
    kernelPathButton->setObjectName(QStringLiteral("kernelPathButton"));
    charAutoBox = new QCheckBox(tr("char.lgp"), depGroup);
    charAutoBox->setObjectName(QStringLiteral("charAutoBox"));
    charPathLabel = pathLabel(depGroup);
    charPathLabel->setObjectName(QStringLiteral("charPathLabel"));
    charPathButton = new QPushButton(tr("Changer"), depGroup);
    charPathButton->setObjectName(QStringLiteral("charPathButton"));

    auto *depLayout = new QGridLayout(depGroup);
    depLayout->addWidget(kernelAutoBox, 0, 0);
    depLayout->addWidget(kernelPathLabel, 0, 1);
    depLayout->addWidget(kernelPathButton, 0, 2);
    depLayout->addWidget(charAutoBox, 1, 0);
    depLayout->addWidget(charPathLabel, 1, 1);
    depLayout->addWidget(charPathButton, 1, 2);

    auto *openGLGroup = new QGroupBox(tr("OpenGL"), this);
    disableOpenGLBox = new QCheckBox(tr("Désactiver OpenGL"), openGLGroup);
    disableOpenGLBox->setObjectName(QStringLiteral("disableOpenGLBox"));
    auto *openGLLayout = new QGridLayout(openGLGroup);
    openGLLayout->addWidget(disableOpenGLBox, 0, 0);

    auto *textGroup = new QGroupBox(tr("Editeur de texte"), this);
    colorButtonTopLeft = new QPushButton(textGroup);
    colorButtonTopLeft->setObjectName(QStringLiteral("colorButtonTopLeft"));
    colorButtonTopRight = new QPushButton(textGroup);
    colorButtonTopRight->setObjectName(QStringLiteral("colorButtonTopRight"));
    colorButtonBottomLeft = new QPushButton(textGroup);
    colorButtonBottomLeft->setObjectName(QStringLiteral("colorButtonBottomLeft"));
    colorButtonBottomRight = new QPushButton(textGroup);
    colorButtonBottomRight->setObjectName(QStringLiteral("colorButtonBottomRight"));
    windowPreviewLabel = new QLabel(textGroup);
    windowPreviewLabel->setObjectName(QStringLiteral("windowPreviewLabel"));
    resetColorButton = new QPushButton(tr("Valeurs par défaut"), textGroup);
    resetColorButton->setObjectName(QStringLiteral("resetColorButton"));
    // This box gets no parent and joins no layout, so Qt's parent ownership does not cover it and
    // the destructor has to delete it. It stays hidden, because a visible widget without a parent
    // would open as a window of its own. Its state is still loaded and saved, which carries the
    // stored option through an accept unchanged.
    optimizeTextsBox =
        new QCheckBox(tr("Optimiser automatiquement les duos de caractères « .  », « .\" » et « …\" »."));
    optimizeTextsBox->setObjectName(QStringLiteral("optimizeTextsBox"));
    optimizeTextsBox->setVisible(false);
    japaneseBox = new QCheckBox(tr("Caractères japonais"), textGroup);
    japaneseBox->setObjectName(QStringLiteral("japaneseBox"));

    // The preview spans two rows in the middle column, and each colour button is aligned towards
    // the corner of the preview that it sets.
    auto *textLayout = new QGridLayout(textGroup);
    textLayout->addWidget(colorButtonTopLeft, 0, 0, 1, 1, Qt::AlignRight | Qt::AlignTop);
    textLayout->addWidget(colorButtonBottomLeft, 1, 0, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    textLayout->addWidget(windowPreviewLabel, 0, 1, 2, 1, Qt::AlignCenter);
    textLayout->addWidget(colorButtonTopRight, 0, 2, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    textLayout->addWidget(colorButtonBottomRight, 1, 2, 1, 1, Qt::AlignLeft | Qt::AlignBottom);
    textLayout->addWidget(resetColorButton, 2, 0, 1, 3, Qt::AlignLeft);
    textLayout->addWidget(japaneseBox, 3, 0, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    // Column 3 holds no widget. It takes the spare width, so the buttons stay close to the preview
    // when the dialog grows.
    textLayout->setColumnStretch(3, 1);

    auto *okButton = new QPushButton(tr("OK"));
    okButton->setObjectName(QStringLiteral("okButton"));
    // Return accepts, as in every other dialog of the system.
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(tr("Annuler"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    // Installed on the dialog itself, this layout makes the dialog the parent of the OK and Cancel
    // buttons, which were created without one.
    auto *layout = new QGridLayout(this);
    layout->addWidget(depGroup, 0, 0, 1, 3);
    layout->addWidget(openGLGroup, 1, 0, 1, 3);
    layout->addWidget(textGroup, 2, 0, 1, 3);
    layout->addWidget(okButton, 3, 1);
    layout->addWidget(cancelButton, 3, 2);
    layout->setColumnStretch(0, 1);

    connect(kernelAutoBox, &QCheckBox::toggled, this, &ConfigWindow::kernelAutoChange);
    connect(charAutoBox, &QCheckBox::toggled, this, &ConfigWindow::charAutoChange);
    connect(kernelPathButton, &QPushButton::released, this, &ConfigWindow::changeKernelPath);
    connect(charPathButton, &QPushButton::released, this, &ConfigWindow::changeCharPath);
    // One slot serves the four buttons and tells them apart by the sender, so a further colour
    // button would need a branch in changeColor() too.
    for (QPushButton *button : {colorButtonTopLeft, colorButtonTopRight, colorButtonBottomLeft, colorButtonBottomRight})
        connect(button, &QPushButton::released, this, &ConfigWindow::changeColor);
    connect(resetColorButton, &QPushButton::released, this, &ConfigWindow::resetColor);
    connect(okButton, &QPushButton::released, this, &ConfigWindow::accept);
    connect(cancelButton, &QPushButton::released, this, &ConfigWindow::reject);

    // A path of its own is a path chosen by hand; none means the one of the game's install.
    if (!kernelPath.isEmpty()) {
        // A new check box is unchecked, so this is a change of state and toggled() runs
        // kernelAutoChange(true). In the other branch the state does not change and no signal
        // comes, hence the direct call that disables the label and button.
        kernelAutoBox->setChecked(true);
    } else {
        // The two parts are joined without a separator, so the data path must end with its own
        // slash. This default is for display: with the box unchecked, accept() stores an empty
        // path instead.
        kernelPath = dataPath + QLatin1String("kernel/kernel2.bin");
        kernelAutoChange(false);
    }
    if (!charPath.isEmpty()) {
        charAutoBox->setChecked(true);
    } else {
        charPath = dataPath + QLatin1String("field/char.lgp");
        charAutoChange(false);
    }
    // The setting says whether OpenGL is on while the box says it is off, so the value is inverted
    // here and again in accept(). The text optimisation option below is stored negated in the same
    // way.
    disableOpenGLBox->setChecked(!Config::value(QLatin1String(Config::OpenGL), Config::OpenGLDefault).toBool());
    kernelPathLabel->setText(kernelPath);
    charPathLabel->setText(charPath);

    colorTopLeft = storedColor(Config::windowColorTopLeft, Config::windowColorTopLeftDefault);
    colorTopRight = storedColor(Config::windowColorTopRight, Config::windowColorTopRightDefault);
    colorBottomLeft = storedColor(Config::windowColorBottomLeft, Config::windowColorBottomLeftDefault);
    colorBottomRight = storedColor(Config::windowColorBottomRight, Config::windowColorBottomRightDefault);

    optimizeTextsBox->setChecked(
        !Config::value(QLatin1String(Config::dontOptimizeTexts), Config::dontOptimizeTextsDefault).toBool());
    japaneseBox->setChecked(Config::value(QLatin1String(Config::jp_txt), Config::jp_txtDefault).toBool());

    setWindowColors();
}

ConfigWindow::~ConfigWindow()
{
    // The other widgets have a parent and are deleted with it; this one has none.
    delete optimizeTextsBox;
}

// A ticked box means a path chosen by hand, despite the name, so the label and button are enabled
// when checked is true. The label's text is left alone: unticking and ticking again brings back
// the same path.
void ConfigWindow::kernelAutoChange(bool checked)
{
    kernelPathLabel->setEnabled(checked);
    kernelPathButton->setEnabled(checked);
}

void ConfigWindow::charAutoChange(bool checked)
{
    charPathLabel->setEnabled(checked);
    charPathButton->setEnabled(checked);
}

// Shared by both path buttons. The dialog opens at the path now shown, and a cancelled dialog
// returns a null string, which leaves the label as it was. The choice is not stored until
// accept().
void ConfigWindow::changePath(QLabel *label, const QString &caption, const QString &filter)
{
    const QString path = QFileDialog::getOpenFileName(this, caption, label->text(), filter);
    if (!path.isNull())
        label->setText(path);
}

void ConfigWindow::changeKernelPath()
{
    changePath(kernelPathLabel, tr("Chercher kernel2.bin"), tr("Fichiers BIN (*.bin)"));
}

void ConfigWindow::changeCharPath()
{
    changePath(charPathLabel, tr("Chercher char.lgp"), tr("Archives LGP (*.lgp)"));
}

// Fills the button's icon with the colour. QColor built from a QRgb ignores the alpha bits, so the
// swatch is opaque even for a stored value such as 0x00000080.
void ConfigWindow::setColor(QPushButton *button, QRgb color)
{
    QPixmap pixmap(button->iconSize());
    pixmap.fill(QColor(color));
    button->setIcon(QIcon(pixmap));
}

// Brings the buttons and the preview in line with the four colour members. Call it after every
// change to them, since nothing else redraws either.
void ConfigWindow::setWindowColors()
{
    setColor(colorButtonTopLeft, colorTopLeft);
    setColor(colorButtonTopRight, colorTopRight);
    setColor(colorButtonBottomLeft, colorBottomLeft);
    setColor(colorButtonBottomRight, colorBottomRight);

    // The preview is sized from a button's height so that it follows the style and font: a hint of
    // 25 gives a side of 30 and a preview of 120 by 60. The icons are set first because they count
    // in the size hint.
    const int side = colorButtonTopLeft->sizeHint().height() + 5;
    QPixmap preview(4 * side, 2 * side);
    // A new pixmap has undefined content, so it is cleared to transparent before the window is
    // drawn on it.
    preview.fill(QColor(0, 0, 0, 0));
    QPainter painter(&preview);
    TextPreview::drawWindow(&painter, preview.width(), preview.height(), colorTopLeft, colorTopRight, colorBottomLeft,
                            colorBottomRight);
    painter.end();
    windowPreviewLabel->setPixmap(preview);
}

// Resets the members and the display only; the stored colours change when the dialog is accepted.
void ConfigWindow::resetColor()
{
    colorTopLeft = Config::windowColorTopLeftDefault;
    colorTopRight = Config::windowColorTopRightDefault;
    colorBottomLeft = Config::windowColorBottomLeftDefault;
    colorBottomRight = Config::windowColorBottomRightDefault;
    setWindowColors();
}

void ConfigWindow::changeColor()
{
    // Read before the colour dialog runs its own event loop.
    QObject *button = sender();
    // Points at the member to edit, so the new colour is written straight into it. It stays null
    // when the slot was not called by one of the four buttons, and then nothing happens.
    QRgb *corner = nullptr;
    if (button == colorButtonTopLeft)
        corner = &colorTopLeft;
    else if (button == colorButtonTopRight)
        corner = &colorTopRight;
    else if (button == colorButtonBottomLeft)
        corner = &colorBottomLeft;
    else if (button == colorButtonBottomRight)
        corner = &colorBottomRight;
    if (!corner)
        return;

    // A cancelled colour dialog returns an invalid colour, and the corner keeps its old value.
    const QColor color = QColorDialog::getColor(QColor(*corner), this);
    if (!color.isValid())
        return;
    *corner = color.rgb();
    setWindowColors();
}

// Stores everything, then reloads the data, then closes the dialog. The reload has to follow the
// writes, or it would work from the previous paths.
void ConfigWindow::accept()
{
    // An unticked box stores an empty string, whatever the label shows. The constructor reads that
    // as the path of the game's install, so the setting follows the install if it moves.
    Config::setValue(QLatin1String(Config::kernel2Path),
                     kernelAutoBox->isChecked() ? kernelPathLabel->text() : QString());
    Config::setValue(QLatin1String(Config::charPath), charAutoBox->isChecked() ? charPathLabel->text() : QString());

    const bool openGL = !disableOpenGLBox->isChecked();
    // Compared with the stored value before it is overwritten, so the restart notice appears only
    // on a real change. The default must be the one used in the constructor, or a missing key
    // could count as a change.
    if (openGL != Config::value(QLatin1String(Config::OpenGL), Config::OpenGLDefault).toBool()) {
        Config::setValue(QLatin1String(Config::OpenGL), openGL);
        QMessageBox::information(this, tr("Information"),
                                 tr("Vous devez redémarrer Corvane pour appliquer tous les changements."),
                                 QMessageBox::Ok, QMessageBox::NoButton);
    }

    Config::setColorValue(QLatin1String(Config::windowColorTopLeft), colorTopLeft);
    Config::setColorValue(QLatin1String(Config::windowColorTopRight), colorTopRight);
    Config::setColorValue(QLatin1String(Config::windowColorBottomLeft), colorBottomLeft);
    Config::setColorValue(QLatin1String(Config::windowColorBottomRight), colorBottomRight);
    Config::setValue(QLatin1String(Config::dontOptimizeTexts), !optimizeTextsBox->isChecked());
    Config::setValue(QLatin1String(Config::jp_txt), japaneseBox->isChecked());

    // Both read the paths just stored.
    Data::load();
    Data::charlgp_clear();

    QDialog::accept();
}
