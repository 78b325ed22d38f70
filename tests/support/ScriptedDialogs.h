#pragma once

// For widget tests only (it needs QtWidgets): the main window's message boxes and file dialogs
// answered in place of a person, with a record of what was asked.

#include "app/WindowDialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

struct Shown
{
    QString title;
    QString text;
};

class ScriptedDialogs : public WindowDialogs
{
public:
    QList<Shown> warnings;
    QList<Shown> informations;
    QList<QMessageBox::StandardButton> answers; // taken in order; Ok (or No for a question) when empty
    QString nextPath;                           // what the next file or folder dialog returns
    QString nextFilter;                         // the filter picked there; the first one offered when empty
    QStringList captions, dirs, filters;
    // Done once, as the next message box is shown and before it is answered: what changes while it
    // is open.
    std::function<void()> whileAsked;

    QMessageBox::StandardButton warning(QWidget *, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons) override
    {
        warnings.append({title, text});
        if (whileAsked)
            std::exchange(whileAsked, nullptr)();
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    }
    QString getOpenFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter) override
    {
        return asked(caption, dir, filter);
    }
    QString getExistingDirectory(QWidget *, const QString &caption, const QString &dir) override
    {
        return asked(caption, dir, QString());
    }
    QString getSaveFileName(QWidget *, const QString &caption, const QString &dir, const QString &filter) override
    {
        return asked(caption, dir, filter);
    }
    QString getOpenFileNameAndFilter(QWidget *, const QString &caption, const QString &dir, const QString &filter,
                                     QString *selectedFilter) override
    {
        return askedWithFilter(caption, dir, filter, selectedFilter);
    }
    QString getSaveFileNameAndFilter(QWidget *, const QString &caption, const QString &dir, const QString &filter,
                                     QString *selectedFilter) override
    {
        return askedWithFilter(caption, dir, filter, selectedFilter);
    }
    void information(QWidget *, const QString &title, const QString &text) override
    {
        informations.append({title, text});
    }

    // Whether the one warning shown is the refusal of a file of the open source, as the export
    // ("exporter") or the save-as ("enregistrer") words it.
    bool refusedAsSourceFile(const QString &verb) const
    {
        return warnings.size() == 1 && warnings.first().title == QStringLiteral("Erreur") &&
               warnings.first().text == QStringLiteral("Ce fichier fait partie de l'archive ouverte : l'%1 ici le "
                                                       "remplacerait.\nChoisissez un autre fichier.")
                                            .arg(verb);
    }

    // Takes the window's question whether to replace the file `fileName` from the front of the
    // warnings; false when that is not what was asked first.
    bool tookReplaceQuestion(const QString &fileName)
    {
        if (warnings.isEmpty() ||
            warnings.first().text !=
                QStringLiteral("Le fichier %1 existe déjà.\nVoulez-vous le remplacer ?").arg(fileName))
            return false;
        warnings.removeFirst();
        return true;
    }

private:
    QString asked(const QString &caption, const QString &dir, const QString &filter)
    {
        captions << caption;
        dirs << dir;
        filters << filter;
        return nextPath;
    }
    QString askedWithFilter(const QString &caption, const QString &dir, const QString &filter, QString *selected)
    {
        if (selected && !nextPath.isNull())
            *selected = nextFilter.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0) : nextFilter;
        return asked(caption, dir, filter);
    }
};
