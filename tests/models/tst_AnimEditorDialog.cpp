#include "data/Config.h"
#include "data/Data.h"
#include "models/AnimEditorDialog.h"
#include "script_ui/SpinBoxDelegate.h"
#include "support/ModalAnswerer.h"
#include "support/TempAppDir.h"

#include <QComboBox>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

class tst_AnimEditorDialog : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_config;
    std::unique_ptr<TempAppDir> m_appDir;
    QStringList m_hrc{QStringLiteral("AAAA.HRC"), QStringLiteral("BBBB.HRC")};
    QList<QStringList> m_anims{{QStringLiteral("ACFE"), QStringLiteral("ACGD"), QStringLiteral("ACFE")},
                               {QStringLiteral("ZZZZ")}};

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }
    void init()
    {
        m_appDir = std::make_unique<TempAppDir>();
        Config::remove();
        Config::setValue(Config::OpenGL, false);
        Data::currentHrcNames = &m_hrc;
        Data::currentAnimNames = &m_anims;
        Data::currentModelID = 0;
    }
    void cleanup()
    {
        Data::resetCurrentField();
        Config::remove();
        m_appDir.reset();
    }

    void rows_data()
    {
        QTest::addColumn<int>("modelID");
        QTest::addColumn<int>("animID");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("chosen");
        QTest::newRow("names a row") << 0 << 1 << 3 << 1;
        QTest::newRow("same name twice: the row counts") << 0 << 2 << 3 << 2;
        QTest::newRow("negative") << 0 << -1 << 3 << -1;
        QTest::newRow("past the names") << 0 << 3 << 3 << -1;
        QTest::newRow("no model") << -1 << 0 << 0 << -1;
        QTest::newRow("model past the lists") << 5 << 0 << 0 << -1;
    }
    void rows()
    {
        QFETCH(int, modelID);
        QFETCH(int, animID);
        QFETCH(int, count);
        QFETCH(int, chosen);
        Data::currentModelID = modelID;
        AnimEditorDialog dialog(animID);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Sélection d'une animation"));
        QVERIFY(dialog.preview() == nullptr);
        QCOMPARE(dialog.animationList()->count(), count);
        QCOMPARE(dialog.chosenAnimation(), chosen);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    }

    // The delegate opens the picker for an animation parameter and writes the row chosen there.
    void delegateWritesTheChoice_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("written");
        QTest::newRow("OK") << true << 2;
        QTest::newRow("Cancel") << false << 1;
    }
    void delegateWritesTheChoice()
    {
        QFETCH(bool, accept);
        QFETCH(int, written);
        QStandardItemModel model(1, 2);
        QStandardItem *cell = new QStandardItem(QStringLiteral("1"));
        cell->setData(0, Qt::UserRole);
        cell->setData(255, Qt::UserRole + 1);
        cell->setData(17, Qt::UserRole + 2);
        model.setItem(0, 1, cell);
        const QModelIndex index = model.index(0, 1);
        QCOMPARE(SpinBoxDelegate::editorKind(17), SpinBoxDelegate::AnimationDialog);

        SpinBoxDelegate delegate;
        QWidget parent;
        int shownRow = -2;
        ModalAnswerer answer([&](QWidget *w) {
            auto *dialog = qobject_cast<AnimEditorDialog *>(w);
            QVERIFY(dialog);
            shownRow = dialog->chosenAnimation();
            dialog->animationList()->setCurrentRow(2);
            accept ? dialog->accept() : dialog->reject();
        });
        std::unique_ptr<QWidget> editor(delegate.createEditor(&parent, QStyleOptionViewItem(), index));
        QCOMPARE(shownRow, 1);
        auto *combo = qobject_cast<QComboBox *>(editor.get());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 3);
        delegate.setEditorData(editor.get(), index);
        delegate.setModelData(editor.get(), &model, index);
        QCOMPARE(index.data(Qt::EditRole).toInt(), written);
    }

    void noModelNoPicker()
    {
        Data::currentModelID = -1;
        QCOMPARE(SpinBoxDelegate::editorKind(17), SpinBoxDelegate::SpinBox);
        Data::currentModelID = 0;
        Data::currentHrcNames = nullptr;
        QCOMPARE(SpinBoxDelegate::editorKind(17), SpinBoxDelegate::SpinBox);
    }
};

QTEST_MAIN(tst_AnimEditorDialog)
#include "tst_AnimEditorDialog.moc"
