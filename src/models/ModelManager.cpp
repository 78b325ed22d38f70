#include "models/ModelManager.h"

#include "data/Data.h"
#include "model/Field.h"
#include "model/ModelLoaderData.h"
#include "models/ColorDisplay.h"
#include "models/FieldModel.h"
#include "models/InputHold.h"
#include "script_ui/ListHighlight.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

constexpr int HrcNameSize = 8;
constexpr int AnimNameSize = 256;
constexpr Qt::ItemFlags RowFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
// The placeholder of a skeleton name typed by hand: 8 characters, as the section stores them.
const char PlaceholderHrc[] = "    .HRC";

QToolBar *listToolbar(QWidget *receiver, const std::function<void()> &add, const std::function<void()> &remove,
                      const std::function<void()> &up, const std::function<void()> &down)
{
    auto *toolbar = new QToolBar;
    toolbar->setIconSize(QSize(14, 14));
    const QList<QPair<const char *, std::function<void()>>> actions = {
        {":/images/plus.png", add}, {":/images/minus.png", remove}, {":/images/up.png", up},
        {":/images/down.png", down}};
    for (const auto &action : actions)
        QObject::connect(toolbar->addAction(QIcon(QLatin1String(action.first)), QString()), &QAction::triggered,
                         receiver, action.second);
    return toolbar;
}

QTreeWidget *nameList(const QString &header)
{
    auto *list = new QTreeWidget;
    list->setColumnCount(1);
    list->setIndentation(0);
    list->setHeaderLabels({header});
    list->setFixedWidth(120);
    QObject::connect(list, &QTreeWidget::doubleClicked, list, qOverload<const QModelIndex &>(&QTreeWidget::edit));
    // The page shows the current row and the buttons act on it.
    keepCurrentHighlighted(list);
    return list;
}

QTreeWidgetItem *row(const QString &text)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    item->setFlags(RowFlags);
    return item;
}

// Widens a picker so that its title shows whole in its title bar, beside the bar's icon and button,
// and its combo box's edit field shows the longest entry whole.
void fitPicker(QDialog *picker, QComboBox *combo)
{
    int longest = 0;
    for (int i = 0; i < combo->count(); ++i)
        longest = qMax(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    // The edit field keeps a few pixels of its own on each side of its text.
    const QSize field(longest + 2 * combo->fontMetrics().averageCharWidth(), combo->fontMetrics().height());
    combo->setMinimumWidth(combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, field, combo).width());
    const int titleBar = picker->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, picker);
    const int title =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(picker->windowTitle());
    picker->adjustSize();
    picker->resize(qMax(picker->width(), title + 3 * titleBar), picker->height());
}

// A row of `list` that is followed through the events a step lets run: invalid once the row is gone.
QPersistentModelIndex rowIndex(QTreeWidget *list, QTreeWidgetItem *item)
{
    const int r = list->indexOfTopLevelItem(item);
    return r < 0 ? QPersistentModelIndex() : QPersistentModelIndex(list->model()->index(r, 0));
}

QTreeWidgetItem *rowAt(QTreeWidget *list, const QPersistentModelIndex &index)
{
    return index.isValid() ? list->topLevelItem(index.row()) : nullptr;
}

} // namespace

ModelManager::ModelManager(Field *field, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint), modelLoader(field->getModelLoader()),
      unknownValues(modelLoader->modelValues), modelNames(modelLoader->modelNames), hrcNames(modelLoader->hrcNames),
      modelScales(modelLoader->modelScales), animNames(modelLoader->animNames), lightColors(modelLoader->lightColors),
      modelOrigins(modelLoader->modelOrigins), animOrigins(modelLoader->animOrigins)
{
    setWindowTitle(tr("Modèles 3D"));

    globalScaleEdit = new QSpinBox;
    globalScaleEdit->setObjectName(QStringLiteral("globalScaleEdit"));
    globalScaleEdit->setRange(0, 65535);
    globalScaleEdit->setValue(modelLoader->globalScale);

    QToolBar *modelToolbar = listToolbar(
        this, [this] { add_HRC(); }, [this] { del_HRC(); }, [this] { up_HRC(); }, [this] { down_HRC(); });
    modelToolbar->setObjectName(QStringLiteral("modelToolbar"));

    modelList = nameList(tr("Modèles 3D"));
    modelList->setObjectName(QStringLiteral("modelList"));
    for (const QString &name : std::as_const(hrcNames))
        modelList->addTopLevelItem(row(name));

    modelFrame = new QFrame;
    modelFrame->setFrameShape(QFrame::StyledPanel);
    nameEdit = new QLineEdit;
    nameEdit->setMaxLength(qMax(0, 256 - int(field->getName().size())));
    unknownEdit = new QSpinBox;
    unknownEdit->setRange(0, 65535);
    scaleEdit = new QSpinBox;
    scaleEdit->setRange(0, 4096);
    colorDisplay = new ColorDisplay;
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    unknownEdit->setObjectName(QStringLiteral("unknownEdit"));
    scaleEdit->setObjectName(QStringLiteral("scaleEdit"));
    colorDisplay->setObjectName(QStringLiteral("colorDisplay"));

    animToolbar = listToolbar(
        this, [this] { add_anim(); }, [this] { del_anim(); }, [this] { up_anim(); }, [this] { down_anim(); });
    animToolbar->setObjectName(QStringLiteral("animToolbar"));
    animList = nameList(tr("Animations"));
    animList->setObjectName(QStringLiteral("animList"));

    QWidget *previewCell;
    if (FieldModel::isAvailable()) {
        modelPreview = new FieldModel;
        previewCell = modelPreview;
    } else {
        previewCell = new QWidget(this);
    }

    auto *page = new QGridLayout;
    page->addWidget(new QLabel(tr("Nom (non utilisé)")), 0, 0);
    page->addWidget(nameEdit, 0, 1);
    page->addWidget(animToolbar, 0, 2);
    page->addWidget(previewCell, 0, 3, 5, 1);
    page->addWidget(new QLabel(tr("Inconnu")), 1, 0);
    page->addWidget(unknownEdit, 1, 1);
    page->addWidget(animList, 1, 2, 4, 1);
    page->addWidget(new QLabel(tr("Taille modèle")), 2, 0);
    page->addWidget(scaleEdit, 2, 1);
    page->addWidget(new QLabel(tr("Lumière")), 3, 0);
    page->addWidget(colorDisplay, 3, 1);
    modelFrame->setLayout(page);

    auto *ok = new QPushButton(tr("OK"));
    ok->setObjectName(QStringLiteral("ok"));
    auto *cancel = new QPushButton(tr("Annuler"));
    cancel->setObjectName(QStringLiteral("cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *grid = new QGridLayout(this);
    grid->addWidget(modelToolbar, 0, 0);
    grid->addWidget(new QLabel(tr("Taille modèles (non utilisé)")), 0, 1);
    grid->addWidget(globalScaleEdit, 0, 2);
    grid->addWidget(modelList, 1, 0);
    grid->addWidget(modelFrame, 1, 1, 1, 4);
    grid->addLayout(buttons, 2, 0, 1, 5);
    adjustSize();

    connect(nameEdit, &QLineEdit::textChanged, this, [this] { nameEdited = true; });
    connect(unknownEdit, &QSpinBox::valueChanged, this, [this] { unknownEdited = true; });
    connect(scaleEdit, &QSpinBox::valueChanged, this, [this] { scaleEdited = true; });
    connect(modelList, &QTreeWidget::currentItemChanged, this, &ModelManager::show_HRC_infos);
    connect(modelList, &QTreeWidget::itemChanged, this, &ModelManager::renameOK_HRC);
    connect(animList, &QTreeWidget::currentItemChanged, this, &ModelManager::show_model);
    connect(animList, &QTreeWidget::itemChanged, this, &ModelManager::renameOK_anim);
    connect(ok, &QPushButton::released, this, &ModelManager::accept);
    connect(cancel, &QPushButton::released, this, &ModelManager::close);

    modelList->setCurrentItem(modelList->topLevelItem(0));
    if (!modelList->currentItem())
        modelFrame->setEnabled(false);
    modelList->setFocus(Qt::OtherFocusReason);
}

QString ModelManager::defaultAnimation(int bones)
{
    static const QHash<int, QString> defaults = {
        {5, "avhd"},  {9, "geaf"},  {11, "bdfe"}, {12, "atcf"}, {13, "bria"}, {14, "fgad"},
        {15, "gcad"}, {17, "hkga"}, {18, "gsia"}, {20, "FZGB"}, {23, "anhd"}, {24, "abcd"},
        {25, "afdf"}, {26, "hlfb"}, {27, "fhhb"}, {28, "aeha"}, {29, "aeae"}};
    return defaults.value(bones);
}

int ModelManager::currentModelRow() const
{
    return modelList->indexOfTopLevelItem(modelList->currentItem());
}

bool ModelManager::previewLoading() const
{
    return modelPreview && modelPreview->isLoading();
}

void ModelManager::removeCurrentRow(QTreeWidget *list)
{
    QTreeWidgetItem *item = list->currentItem();
    const int r = list->indexOfTopLevelItem(item);
    QTreeWidgetItem *next = list->topLevelItem(r + 1);
    if (!next)
        next = list->topLevelItem(r - 1);
    // Nothing runs while the row goes: the list names its next row only half-way through the
    // removal, with the removed row still counted.
    const QSignalBlocker blocker(list);
    list->setCurrentItem(nullptr);
    delete item;
    list->setCurrentItem(next);
}

void ModelManager::commitRowEdits()
{
    // The list's buttons take no focus, so a row's editor stays open through their click: the name
    // typed in it goes into its row, and from there into the lists, before the rows change.
    for (QTreeWidget *list : {modelList, animList}) {
        if (QWidget *editor = list->indexWidget(list->currentIndex())) {
            QMetaObject::invokeMethod(list, "commitData", Qt::DirectConnection, Q_ARG(QWidget *, editor));
            QMetaObject::invokeMethod(list, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget *, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
    }
}

bool ModelManager::animOriginsLineUp(int model) const
{
    return animOrigins.size() == hrcNames.size() && model >= 0 && model < animOrigins.size() &&
           model < animNames.size() && animOrigins.at(model).size() == animNames.at(model).size();
}

void ModelManager::setCurrentModel(QTreeWidgetItem *item)
{
    pageFilled = false;
    modelList->setCurrentItem(item);
    pageFilled = true;
}

// ---- The page ----

void ModelManager::show_HRC_infos(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    save_page(previous);
    if (!current) {
        modelFrame->setEnabled(false);
        return;
    }
    // A click makes a row current before it selects it, and what the new current row loads lets
    // events run: the list must show the row being shown meanwhile.
    highlightCurrent(modelList);
    modelFrame->setEnabled(true);
    const int r = modelList->indexOfTopLevelItem(current);
    animList->clear();
    if (r < 0 || r >= animNames.size() || r >= modelNames.size())
        return;
    for (const QString &name : animNames.at(r))
        animList->addTopLevelItem(row(name));
    nameEdit->setText(modelNames.at(r));
    unknownEdit->setValue(unknownValues.at(r));
    scaleEdit->setValue(modelScales.at(r));
    colorDisplay->setColors(lightColors.at(r));
    // The boxes clamp what they cannot hold: the stored values stay until the user changes a box.
    nameEdited = unknownEdited = scaleEdited = false;
    // The page is this model's from here on: another model selected, or "OK" pressed, while the
    // preview's load lets events run saves it at this model's row.
    pageFilled = true;
    if (animList->topLevelItemCount() > 0)
        animList->setCurrentItem(animList->topLevelItem(0));
}

void ModelManager::save_page(QTreeWidgetItem *item)
{
    if (modelPreview)
        modelPreview->clear();
    writePage(item);
}

void ModelManager::writePage(QTreeWidgetItem *item)
{
    if (!pageFilled || !item)
        return;
    const int r = modelList->indexOfTopLevelItem(item);
    if (r < 0 || r >= modelNames.size())
        return;
    if (nameEdited)
        modelNames[r] = nameEdit->text();
    if (unknownEdited)
        unknownValues[r] = quint16(unknownEdit->value());
    if (scaleEdited)
        modelScales[r] = quint16(scaleEdit->value());
    // The strip holds the colours whole.
    lightColors[r] = colorDisplay->colors();
}

void ModelManager::show_model(QTreeWidgetItem *item)
{
    if (!modelPreview)
        return;
    if (!item) {
        modelPreview->clear();
        return;
    }
    const QTreeWidgetItem *model = modelList->currentItem();
    // As in the model list, while the load lets events run.
    highlightCurrent(animList);
    const InputHold hold(this);
    modelPreview->load(model ? model->text(0) : QString(), item->text(0), true);
}

void ModelManager::accept()
{
    save_page(modelList->currentItem());
    modelLoader->globalScale = quint16(globalScaleEdit->value());
    modelLoader->modelValues = unknownValues;
    modelLoader->modelNames = modelNames;
    modelLoader->hrcNames = hrcNames;
    modelLoader->modelScales = modelScales;
    modelLoader->animNames = animNames;
    modelLoader->lightColors = lightColors;
    modelLoader->modelOrigins = modelOrigins;
    modelLoader->animOrigins = animOrigins;
    modelLoader->setModified(true);
    QDialog::accept();
}

// ---- The model list ----

void ModelManager::del_HRC()
{
    commitRowEdits();
    QTreeWidgetItem *item = modelList->currentItem();
    if (!item || previewLoading())
        return;
    const int r = modelList->indexOfTopLevelItem(item);
    // The lists and the rows lose the model first, and only then is the next model's page filled
    // and previewed: the preview's load lets events run, and what they do ("OK", another model
    // selected) must meet the lists as the removal leaves them. The removed model's page is dropped.
    if (animOrigins.size() == hrcNames.size())
        animOrigins.removeAt(r);
    if (modelOrigins.size() == hrcNames.size())
        modelOrigins.removeAt(r);
    unknownValues.removeAt(r);
    modelNames.removeAt(r);
    hrcNames.removeAt(r);
    modelScales.removeAt(r);
    animNames.removeAt(r);
    lightColors.removeAt(r);
    pageFilled = false;
    removeCurrentRow(modelList);
    show_HRC_infos(modelList->currentItem(), nullptr);
    pageFilled = true;
}

void ModelManager::swapTexts(QTreeWidgetItem *a, QTreeWidgetItem *b)
{
    const QString aText = a->text(0);
    const QString bText = b->text(0);
    a->setText(0, bText);
    b->setText(0, aText);
}

void ModelManager::swapModels(int a, int b)
{
    // The HRC names follow the rows' texts, through the rename handler.
    if (animOrigins.size() == hrcNames.size())
        animOrigins.swapItemsAt(a, b);
    if (modelOrigins.size() == hrcNames.size())
        modelOrigins.swapItemsAt(a, b);
    unknownValues.swapItemsAt(a, b);
    modelNames.swapItemsAt(a, b);
    modelScales.swapItemsAt(a, b);
    animNames.swapItemsAt(a, b);
    lightColors.swapItemsAt(a, b);
}

void ModelManager::up_HRC()
{
    commitRowEdits();
    QTreeWidgetItem *item = modelList->currentItem();
    const int r = modelList->indexOfTopLevelItem(item);
    if (!item || previewLoading() || r <= 0)
        return;
    writePage(item);
    QTreeWidgetItem *above = modelList->topLevelItem(r - 1);
    swapModels(r, r - 1);
    swapTexts(above, item);
    setCurrentModel(above);
}

void ModelManager::down_HRC()
{
    commitRowEdits();
    QTreeWidgetItem *item = modelList->currentItem();
    const int r = modelList->indexOfTopLevelItem(item);
    if (!item || previewLoading() || r >= modelList->topLevelItemCount() - 1)
        return;
    writePage(item);
    QTreeWidgetItem *below = modelList->topLevelItem(r + 1);
    swapModels(r, r + 1);
    swapTexts(below, item);
    setCurrentModel(below);
}

void ModelManager::renameOK_HRC(QTreeWidgetItem *item)
{
    const QString text = item->text(0).left(HrcNameSize);
    const int r = modelList->indexOfTopLevelItem(item);
    item->setText(0, text);
    if (r >= 0 && r < hrcNames.size())
        hrcNames[r] = text;
}

QDialog *ModelManager::makePicker(QComboBox *&combo)
{
    auto *picker = new QDialog(this, Qt::Dialog | Qt::WindowCloseButtonHint);
    picker->setWindowTitle(tr("Ajouter un modèle 3D"));
    combo = new QComboBox(picker);
    combo->setObjectName(QStringLiteral("pickerCombo"));
    combo->setEditable(true);
    return picker;
}

void ModelManager::add_HRC()
{
    commitRowEdits();
    if (previewLoading())
        return;
    // The page is the current model's: what was typed on it goes into its lists before the new row
    // takes the page.
    writePage(modelList->currentItem());
    QString newHrcName = QLatin1String(PlaceholderHrc);
    const QPersistentModelIndex start = rowIndex(modelList, modelList->currentItem());
    QTreeWidgetItem *startModelRow = modelList->currentItem();
    Data::charlgp_usePath(Data::charlgp_path());
    const bool picked = !Data::charlgpPositions.isEmpty();
    // The editor takes no input until the new row is in: the picker's previews let events run, and
    // so do the events that follow its "OK" before it returns.
    std::optional<InputHold> hold;
    if (picked) {
        hold.emplace(this);
        QComboBox *hrcCombo;
        QScopedPointer<QDialog> hrcPicker(makePicker(hrcCombo));
        QStringList candidates;
        for (auto it = Data::charlgpPositions.cbegin(); it != Data::charlgpPositions.cend(); ++it)
            if (it.key().endsWith(QLatin1String(".hrc"), Qt::CaseInsensitive))
                candidates.append(it.key());
        candidates.sort();
        hrcCombo->addItems(candidates);
        auto *ok = new QPushButton(tr("OK"), hrcPicker.data());
        auto *layout = new QVBoxLayout(hrcPicker.data());
        layout->addWidget(hrcCombo);
        layout->addWidget(ok);
        // Nor does the picker while it previews an entry.
        connect(hrcCombo, &QComboBox::currentIndexChanged, this,
                [this, picker = hrcPicker.data(), hrcCombo](int index) {
                    const InputHold pickerHold(picker);
                    modifyHRC(hrcCombo->itemText(index));
                });
        connect(ok, &QPushButton::released, hrcPicker.data(), &QDialog::accept);
        fitPicker(hrcPicker.data(), hrcCombo);
        hrcPicker->setEnabled(true);
        const bool accepted = hrcPicker->exec() == QDialog::Accepted;
        // The picker's previews let events run: the rows are read again.
        startModelRow = rowAt(modelList, start);
        if (!accepted) {
            if (modelPreview) {
                QTreeWidgetItem *anim = animList->currentItem();
                if (startModelRow && anim)
                    modelPreview->load(startModelRow->text(0), anim->text(0), true);
                else
                    modelPreview->clear();
            }
            return;
        }
        newHrcName = hrcCombo->currentText();
    }
    if (modelPreview)
        modelPreview->clear();

    // The strip edits and the section writes ten colours per model.
    QList<QRgb> colors = lightColors.value(0, QList<QRgb>(ModelLoaderData::LightCount, qRgb(128, 128, 128)));
    while (colors.size() < ModelLoaderData::LightCount)
        colors.append(qRgb(128, 128, 128));

    auto *item = new QTreeWidgetItem(QStringList{newHrcName});
    const int r = startModelRow ? modelList->indexOfTopLevelItem(startModelRow) + 1 : modelList->topLevelItemCount();
    modelList->insertTopLevelItem(r, item);
    if (animOrigins.size() == hrcNames.size())
        animOrigins.insert(r, QList<int>());
    if (modelOrigins.size() == hrcNames.size())
        modelOrigins.insert(r, -1);
    unknownValues.insert(r, 0);
    modelNames.insert(r, QStringLiteral(".char"));
    hrcNames.insert(r, QString());
    modelScales.insert(r, quint16(globalScaleEdit->value()));
    animNames.insert(r, QStringList());
    lightColors.insert(r, colors);
    item->setFlags(RowFlags); // through renameOK_HRC, the row's text becomes the model's HRC name
    const QPersistentModelIndex added = rowIndex(modelList, item);
    setCurrentModel(item);
    if (!picked && rowAt(modelList, added))
        modelList->editItem(rowAt(modelList, added), 0);
}

void ModelManager::modifyHRC(const QString &hrc)
{
    if (!modelPreview)
        return;
    const InputHold hold(this);
    modelPreview->load(hrc, QStringLiteral("aafe"), false);
    const QString anim = defaultAnimation(modelPreview->nbBones());
    if (!anim.isEmpty())
        modelPreview->load(hrc, anim, false);
}

// ---- The animation list ----

void ModelManager::add_anim()
{
    commitRowEdits();
    if (previewLoading())
        return;
    // The picker lets events run, while its names are gathered and while it previews: the model and
    // the animation row it adds after are followed through them, not taken again by position.
    const QPersistentModelIndex startModel = rowIndex(modelList, modelList->currentItem());
    const QPersistentModelIndex startAnimRow = rowIndex(animList, animList->currentItem());
    QString pickedAnimName;
    Data::charlgp_usePath(Data::charlgp_path());
    const bool picked = !Data::charlgpPositions.isEmpty();
    // Events run while the names are gathered, while the picker previews and after its "OK" before
    // it returns: the editor takes no input until the new row is in.
    std::optional<InputHold> hold;
    if (picked) {
        hold.emplace(this);
        const bool shown = isVisible();
        QComboBox *animCombo;
        QScopedPointer<QDialog> animPicker(makePicker(animCombo));
        animCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        Data::loadAnimList();
        const int boneFilter = modelPreview ? modelPreview->nbBones() : 0;
        QStringList candidates;
        const QHash<QString, int> positions = Data::charlgpPositions;
        for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
            QCoreApplication::processEvents();
            if (!it.key().endsWith(QLatin1String(".a"), Qt::CaseInsensitive))
                continue;
            if (boneFilter != 0 && Data::charlgpAnimations.value(it.key().toLower(), -1) != boneFilter)
                continue;
            candidates.append(it.key().left(it.key().size() - 2).toUpper());
        }
        // The window's close button still reaches a disabled dialog: closed meanwhile, it adds nothing.
        if (shown && !isVisible())
            return;
        candidates.sort();
        animCombo->addItems(candidates);
        if (QTreeWidgetItem *start = rowAt(animList, startAnimRow)) {
            QString name = start->text(0);
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                name.truncate(dot);
            const int found = animCombo->findText(name.toUpper(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (found >= 0)
                animCombo->setCurrentIndex(found);
        }
        auto *ok = new QPushButton(tr("OK"), animPicker.data());
        auto *layout = new QVBoxLayout(animPicker.data());
        layout->addWidget(animCombo);
        layout->addWidget(ok);
        connect(animCombo, &QComboBox::currentIndexChanged, this,
                [this, picker = animPicker.data(), animCombo](int index) {
                    const InputHold pickerHold(picker);
                    modifyAnimation(animCombo->itemText(index));
                });
        connect(ok, &QPushButton::released, animPicker.data(), &QDialog::accept);
        fitPicker(animPicker.data(), animCombo);
        animPicker->setEnabled(true);
        if (animPicker->exec() != QDialog::Accepted) {
            if (modelPreview) {
                QTreeWidgetItem *model = modelList->currentItem();
                QTreeWidgetItem *start = rowAt(animList, startAnimRow);
                if (model && start)
                    modelPreview->load(model->text(0), start->text(0), true);
                else
                    modelPreview->clear();
            }
            return;
        }
        pickedAnimName = animCombo->currentText();
    }

    // The name goes to the model the add began on, and only while its animations are the ones shown.
    QTreeWidgetItem *modelRow = rowAt(modelList, startModel);
    const int model = modelList->indexOfTopLevelItem(modelRow);
    if (!modelRow || modelRow != modelList->currentItem() || model >= animNames.size())
        return;
    QTreeWidgetItem *start = rowAt(animList, startAnimRow);
    const int p = start ? animList->indexOfTopLevelItem(start) + 1 : animList->topLevelItemCount();
    auto *item = new QTreeWidgetItem(QStringList{pickedAnimName});
    animList->insertTopLevelItem(p, item);
    if (animOriginsLineUp(model))
        animOrigins[model].insert(qMin<qsizetype>(p, animOrigins[model].size()), -1);
    animNames[model].insert(qMin<qsizetype>(p, animNames[model].size()), pickedAnimName);
    item->setFlags(RowFlags);
    const QPersistentModelIndex added = rowIndex(animList, item);
    animList->setCurrentItem(item);
    if (!picked && rowAt(animList, added))
        animList->editItem(rowAt(animList, added), 0);
}

void ModelManager::modifyAnimation(const QString &a)
{
    if (!modelPreview)
        return;
    const QTreeWidgetItem *model = modelList->currentItem();
    const InputHold hold(this);
    modelPreview->load(model ? model->text(0) : QString(), a, true);
}

void ModelManager::del_anim()
{
    commitRowEdits();
    QTreeWidgetItem *item = animList->currentItem();
    if (!item || previewLoading())
        return;
    const int model = currentModelRow();
    const int index = animList->indexOfTopLevelItem(item);
    // As for a model, the name and the row go first and the next row is previewed last: another
    // model selected while that load lets events run refills the rows, and nothing here is left to
    // do on them.
    if (model >= 0 && model < animNames.size() && index < animNames.at(model).size()) {
        if (animOriginsLineUp(model))
            animOrigins[model].removeAt(index);
        animNames[model].removeAt(index);
    }
    if (modelPreview)
        modelPreview->clear();
    removeCurrentRow(animList);
    show_model(animList->currentItem());
}

void ModelManager::swapAnimations(QTreeWidgetItem *a, QTreeWidgetItem *b)
{
    // A move edits no name: the rename handler, which cuts a name to its limit, is kept out of it.
    const int model = currentModelRow();
    const int ia = animList->indexOfTopLevelItem(a);
    const int ib = animList->indexOfTopLevelItem(b);
    {
        const QSignalBlocker blocker(animList);
        swapTexts(a, b);
    }
    if (model >= 0 && model < animNames.size() && ia >= 0 && ib >= 0 && ia < animNames.at(model).size() &&
        ib < animNames.at(model).size()) {
        if (animOriginsLineUp(model))
            animOrigins[model].swapItemsAt(ia, ib);
        animNames[model].swapItemsAt(ia, ib);
    }
}

void ModelManager::up_anim()
{
    commitRowEdits();
    QTreeWidgetItem *item = animList->currentItem();
    const int r = animList->indexOfTopLevelItem(item);
    if (!item || previewLoading() || r <= 0)
        return;
    QTreeWidgetItem *above = animList->topLevelItem(r - 1);
    swapAnimations(above, item);
    animList->setCurrentItem(above);
}

void ModelManager::down_anim()
{
    commitRowEdits();
    QTreeWidgetItem *item = animList->currentItem();
    const int r = animList->indexOfTopLevelItem(item);
    if (!item || previewLoading() || r >= animList->topLevelItemCount() - 1)
        return;
    QTreeWidgetItem *below = animList->topLevelItem(r + 1);
    swapAnimations(below, item);
    animList->setCurrentItem(below);
}

void ModelManager::renameOK_anim(QTreeWidgetItem *item)
{
    const QString text = item->text(0).left(AnimNameSize);
    item->setText(0, text);
    const int model = currentModelRow();
    const int index = animList->indexOfTopLevelItem(item);
    if (model >= 0 && model < animNames.size() && index >= 0 && index < animNames.at(model).size())
        animNames[model][index] = text;
}
