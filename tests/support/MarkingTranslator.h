#pragma once

#include <QTranslator>

// A translation that shows which texts went through it: every text of the context "QObject"
// comes back between "⟨" and "⟩". Installed for the life of the object.
class MarkingTranslator : public QTranslator
{
public:
    MarkingTranslator();
    ~MarkingTranslator() override;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override;
    bool isEmpty() const override { return false; }

    // `text` as this translation gives it.
    static QString marked(const QString &text);
    // The source texts asked for since the last clear(), in the order they were asked.
    QStringList asked() const { return m_asked; }
    void clear() { m_asked.clear(); }

private:
    mutable QStringList m_asked;
};
