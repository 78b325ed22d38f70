#include "script_ui/Search.h"

#include "archive/FieldArchive.h"
#include "data/Config.h"
#include "data/Data.h"
#include "model/Field.h"
#include "model/GrpScript.h"
#include "model/Script.h"
#include "models/InputHold.h"
#include "opcodes/OpcodeNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// More recent searches than this are not kept.
constexpr int maxRecentSearches = 20;
// The position after the last element of a level, set by a backward wrap into a field that does not open.
constexpr int afterLast = 65535;

void storeOption(const char *key, bool on)
{
    const QVariant stored = Config::value(key);
    if (!stored.isValid() || stored.toBool() != on)
        Config::setValue(key, on);
}

QStringList rowsOf(const QComboBox *combo)
{
    QStringList rows;
    for (int i = 0; i < combo->count(); ++i)
        rows << combo->itemText(i);
    return rows;
}

QGridLayout *pageGrid(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}
} // namespace

Search::Search(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(tr("Rechercher"));
    gridLayout = new QGridLayout(this);

    typeCombo = new QComboBox(this);
    typeCombo->setObjectName(QStringLiteral("typeCombo"));
    typeCombo->addItem(tr("Texte"));
    typeCombo->addItem(tr("Variable"));
    typeCombo->addItem(tr("Opcode"));
    typeCombo->addItem(tr("Exec"));

    auto *textPage = new QWidget(this);
    QGridLayout *textGrid = pageGrid(textPage);
    textCombo = new QComboBox(textPage);
    textCombo->setObjectName(QStringLiteral("textCombo"));
    textCombo->setEditable(true);
    textCombo->setMaximumWidth(400);
    textCombo->addItems(Config::value(Config::recentSearch).toStringList());
    caseSensitiveCheck = new QCheckBox(tr("Sensible à la casse"), textPage);
    caseSensitiveCheck->setObjectName(QStringLiteral("caseSensitiveCheck"));
    caseSensitiveCheck->setChecked(Config::value(Config::findWithCaseSensitive, false).toBool());
    regExpCheck = new QCheckBox(tr("Utiliser les expressions régulières"), textPage);
    regExpCheck->setObjectName(QStringLiteral("regExpCheck"));
    regExpCheck->setChecked(Config::value(Config::findWithRegExp, false).toBool());
    textGrid->addWidget(textCombo, 0, 0, 1, 2);
    textGrid->addWidget(caseSensitiveCheck, 1, 0);
    textGrid->addWidget(regExpCheck, 1, 1);

    auto *opcodePage = new QWidget(this);
    auto *opcodeBox = new QVBoxLayout(opcodePage);
    opcodeBox->setContentsMargins(0, 0, 0, 0);
    opcodeCombo = new QComboBox(opcodePage);
    opcodeCombo->setObjectName(QStringLiteral("opcodeCombo"));
    for (int byte = 0; byte < 256; ++byte)
        opcodeCombo->addItem(QStringLiteral("%1 - %2").arg(byte, 2, 16, QLatin1Char('0')).arg(opcodeNames[byte]));
    opcodeBox->addWidget(opcodeCombo);
    opcodeBox->addStretch(0);

    auto *variablePage = new QWidget(this);
    QGridLayout *variableGrid = pageGrid(variablePage);
    bankSpin = new QSpinBox(variablePage);
    bankSpin->setObjectName(QStringLiteral("bankSpin"));
    bankSpin->setRange(1, 15);
    addressSpin = new QSpinBox(variablePage);
    addressSpin->setObjectName(QStringLiteral("addressSpin"));
    addressSpin->setRange(0, 255);
    valueEdit = new QLineEdit(variablePage);
    valueEdit->setObjectName(QStringLiteral("valueEdit"));
    variableGrid->addWidget(new QLabel(tr("Var"), variablePage), 0, 0);
    variableGrid->addWidget(bankSpin, 0, 1);
    variableGrid->addWidget(addressSpin, 0, 2);
    variableGrid->addWidget(new QLabel(QStringLiteral("="), variablePage), 0, 3);
    variableGrid->addWidget(valueEdit, 0, 4);
    variableGrid->setRowStretch(1, 1);

    auto *execPage = new QWidget(this);
    QGridLayout *execGrid = pageGrid(execPage);
    execGroupCombo = new QComboBox(execPage);
    execGroupCombo->setObjectName(QStringLiteral("execGroupCombo"));
    execScriptSpin = new QSpinBox(execPage);
    execScriptSpin->setObjectName(QStringLiteral("execScriptSpin"));
    execScriptSpin->setRange(0, 31);
    execGrid->addWidget(new QLabel(tr("Script"), execPage), 0, 0);
    execGrid->addWidget(execScriptSpin, 0, 1);
    execGrid->addWidget(new QLabel(tr("Groupe"), execPage), 1, 0);
    execGrid->addWidget(execGroupCombo, 1, 1);
    execGrid->setColumnStretch(1, 1);

    // Page index = row of the kind list.
    auto *pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    pages->addWidget(textPage);
    pages->addWidget(variablePage);
    pages->addWidget(opcodePage);
    pages->addWidget(execPage);

    nextButton = new QPushButton(tr("Chercher le suivant"), this);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    previousButton = new QPushButton(tr("Chercher le précédent"), this);
    previousButton->setObjectName(QStringLiteral("previousButton"));
    nextButton->setFixedSize(previousButton->sizeHint());
    nextButton->setAutoDefault(false);
    previousButton->setAutoDefault(false);
    nextButton->setDefault(true);

    gridLayout->addWidget(typeCombo, 0, 0, Qt::AlignTop);
    gridLayout->addWidget(pages, 0, 1, Qt::AlignTop);
    gridLayout->addWidget(nextButton, 1, 0, 1, 2, Qt::AlignHCenter);
    gridLayout->addWidget(previousButton, 2, 0, 1, 2, Qt::AlignHCenter);

    // A press dragged off a button starts nothing.
    connect(nextButton, &QPushButton::clicked, this, &Search::chercherSuivant);
    connect(previousButton, &QPushButton::clicked, this, &Search::chercherPrecedent);
    connect(typeCombo, &QComboBox::currentIndexChanged, pages, &QStackedWidget::setCurrentIndex);
}

Search::~Search() = default;

void Search::showEvent(QShowEvent *event)
{
    activateWindow();
    textCombo->setFocus(Qt::OtherFocusReason);
    QDialog::showEvent(event);
}

// ---- Criteria ----

bool Search::updateSearchParams()
{
    switch (typeCombo->currentIndex()) {
    case 0: {
        const QString typed = textCombo->lineEdit()->text();
        const Qt::CaseSensitivity cs = caseSensitiveCheck->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const QRegularExpression wanted = FieldArchive::searchPattern(
            typed,
            regExpCheck->isChecked() ? FieldArchive::PatternSyntax::RegExp : FieldArchive::PatternSyntax::FixedString,
            cs);
        // The same search again keeps the expression already compiled.
        if (wanted.pattern() != text.pattern() || wanted.patternOptions() != text.patternOptions())
            text = wanted;

        const QStringList stored = Config::value(Config::recentSearch).toStringList();
        QStringList recent = stored;
        const qsizetype known = recent.indexOf(typed);
        if (known >= 0)
            recent.removeAt(known);
        recent.prepend(typed);
        if (rowsOf(textCombo) != recent) {
            textCombo->clear();
            textCombo->addItems(recent);
        }
        textCombo->setCurrentIndex(0);
        if (recent.size() > maxRecentSearches)
            recent.removeLast();
        // A settings change is written to disk while the search lets events run: the next step with
        // the same text changes nothing, and writes nothing.
        if (recent != stored)
            Config::setValue(Config::recentSearch, recent);
        storeOption(Config::findWithCaseSensitive, caseSensitiveCheck->isChecked());
        storeOption(Config::findWithRegExp, regExpCheck->isChecked());
        return text.isValid();
    }
    case 1: {
        bank = quint8(bankSpin->value());
        address = quint8(addressSpin->value());
        bool ok = false;
        const int typedValue = valueEdit->text().toInt(&ok, 10);
        value = ok ? typedValue : 0x10000;
        return true;
    }
    case 2:
        opcode = quint8(opcodeCombo->currentIndex());
        return true;
    case 3:
        execGroup = quint8(execGroupCombo->currentIndex());
        execScript = quint8(execScriptSpin->value());
        return true;
    default:
        return true;
    }
}

void Search::setOpcode(int opcode)
{
    opcodeCombo->setCurrentIndex(opcode);
}

void Search::setScriptExec(int group, int script)
{
    if (group < 0)
        return;
    execGroupCombo->setCurrentIndex(group);
    execScriptSpin->setValue(script);
}

void Search::updateGroupList()
{
    execGroupCombo->clear();
    int i = 0;
    for (const QString &name : std::as_const(Data::currentGrpScriptNames))
        execGroupCombo->addItem(QStringLiteral("%1 - %2").arg(QString::number(i++), name));
}

// ---- Position ----

void Search::setFieldArchive(FieldArchive *archive)
{
    fieldArchive = archive;
}

FieldArchive *Search::archive() const
{
    return fieldArchive;
}

void Search::changeFileID(int fileID)
{
    this->fileID = fileID;
    grpScriptID = scriptID = commandeID = -1;
}

void Search::changeGrpScriptID(int grpScriptID)
{
    this->grpScriptID = grpScriptID;
    scriptID = commandeID = -1;
}

void Search::changeScriptID(int scriptID)
{
    this->scriptID = scriptID;
    commandeID = -1;
}

void Search::changeCommandeID(int commandeID)
{
    this->commandeID = commandeID;
}

void Search::cancelSearching()
{
    cancelled = true;
}

// ---- Stepping ----

void Search::chercherSuivant()
{
    step(true);
}

void Search::chercherPrecedent()
{
    step(false);
}

QWidget *Search::frame()
{
    return parentWidget() ? parentWidget() : this;
}

void Search::step(bool forward)
{
    if (!fieldArchive || fieldArchive->isBusy())
        return;
    // Both windows take no input until the step has ended; what reached them meanwhile, also where
    // the step let no events run, is dropped then.
    const InputHold hold(frame());
    (forward ? nextButton : previousButton)->setDefault(true);

    if (!updateSearchParams()) {
        // A pattern that cannot match is no search: the position stays where it was.
        QMessageBox::warning(this, windowTitle(), tr("Expression régulière invalide : %1").arg(text.errorString()));
        return;
    }
    commandeID += forward ? 1 : -1;

    // The text searches put Data::currentTexts back themselves when they find nothing.
    const bool hit = runSearch(forward);
    if (!fieldArchive) {
        // The archive went away while events ran: there is no position left to speak of.
        return;
    }
    // Fields that did not read were passed over: the step names them, so that what it found (or
    // did not find) is not taken for all that the archive holds.
    const QStringList passedOver = fieldArchive->passedOver();
    const QString skipped =
        passedOver.isEmpty()
            ? QString()
            : tr("Ces écrans ne se lisent pas, et la recherche les a sautés : %1.\n\nCe qu'ils contiennent n'a pas "
                 "été cherché. Choisissez la ligne d'un écran pour savoir pourquoi il ne se lit pas.")
                  .arg(FieldArchive::nameList(passedOver));
    if (hit) {
        const int match[4] = {fileID, grpScriptID, scriptID, commandeID};
        // Showing the match lets events run where it loads a model group's model: both windows stay
        // disabled until the position is settled, so that no second step starts from it before.
        emit found(fileID, grpScriptID, scriptID, commandeID);
        // Showing the match reports every selection it changes, but a match on the opcode line that
        // showing its script selects anyway reports none: the position is the match, whatever came back.
        fileID = match[0];
        grpScriptID = match[1];
        scriptID = match[2];
        commandeID = match[3];
        if (!skipped.isEmpty())
            QMessageBox::warning(this, windowTitle(), skipped);
        return;
    }

    const QString end = forward ? tr("Dernier fichier,\npoursuite de la recherche dans le premier fichier.")
                                : tr("Premier fichier,\npoursuite de la recherche dans le dernier fichier.");
    if (skipped.isEmpty())
        QMessageBox::information(this, windowTitle(), end);
    else
        QMessageBox::warning(this, windowTitle(), end + QLatin1String("\n\n") + skipped);
    if (forward)
        fileID = grpScriptID = scriptID = commandeID = -1;
    else
        placeAfterLast();
}

bool Search::runSearch(bool forward)
{
    FieldArchive *archive = fieldArchive;
    switch (typeCombo->currentIndex()) {
    case 0:
        return forward ? archive->searchText(text, fileID, grpScriptID, scriptID, commandeID)
                       : archive->searchTextP(text, fileID, grpScriptID, scriptID, commandeID);
    case 1:
        return forward ? archive->searchVar(bank, address, value, fileID, grpScriptID, scriptID, commandeID)
                       : archive->searchVarP(bank, address, value, fileID, grpScriptID, scriptID, commandeID);
    case 2:
        return forward ? archive->searchOpcode(opcode, fileID, grpScriptID, scriptID, commandeID)
                       : archive->searchOpcodeP(opcode, fileID, grpScriptID, scriptID, commandeID);
    case 3:
        return forward ? archive->searchExec(execGroup, execScript, fileID, grpScriptID, scriptID, commandeID)
                       : archive->searchExecP(execGroup, execScript, fileID, grpScriptID, scriptID, commandeID);
    default:
        return false;
    }
}

void Search::placeAfterLast()
{
    fileID = fieldArchive->size() - 1;
    if (fileID < 0)
        return;
    Field *last = fieldArchive->field(fileID, true);
    if (!last) {
        grpScriptID = scriptID = commandeID = afterLast;
        return;
    }
    // The opcode count itself: the next backward step takes one off before it searches. A level
    // left negative ends its search at once, whatever the levels below it hold.
    grpScriptID = int(last->grpScripts.size()) - 1;
    if (grpScriptID < 0)
        return;
    const GrpScript *group = last->grpScripts.at(grpScriptID);
    scriptID = group->size() - 1;
    if (scriptID < 0)
        return;
    commandeID = group->getScript(quint8(scriptID))->size();
}
