/*
 * Keeps, in a dynamic property of each object, a map from property name to its [context, source]
 * pair. keepTranslated adds an entry and sets the translated text at once. retranslateWidgets
 * walks every widget and each widget's actions and applies each entry again with the translators
 * now installed.
 */
#include "ui/language/KeptTranslation.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QVariant>
#include <QWidget>

namespace
{

// Kept on the object: for each property, the context and the source of its text.
constexpr char KeptProperty[] = "sonvelleKeptTranslations";

void retranslate(QObject* object)
{
    // An object never passed to keepTranslated has no map. toMap then gives an empty map, and the
    // object is skipped.
    const QVariantMap kept = object->property(KeptProperty).toMap();
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        // keepTranslated stores exactly two strings per entry, context then source.
        const QStringList from = it.value().toStringList();
        object->setProperty(it.key().toLatin1().constData(),
                            QCoreApplication::translate(from[0].toUtf8().constData(),
                                                        from[1].toUtf8().constData()));
    }
}

} // namespace

void keepTranslated(QObject* target, const char* property, const char* context, const char* source)
{
    QVariantMap kept = target->property(KeptProperty).toMap();
    // A second call for the same property replaces the first entry, so only the latest source is
    // followed.
    kept.insert(QLatin1String(property),
                QStringList{QString::fromUtf8(context), QString::fromUtf8(source)});
    target->setProperty(KeptProperty, kept);
    target->setProperty(property, QCoreApplication::translate(context, source));
}

void retranslateWidgets()
{
    // allWidgets includes hidden widgets. An action shared by several widgets is retranslated once
    // for each of them, with the same result each time.
    for (QWidget* widget : QApplication::allWidgets()) {
        retranslate(widget);
        for (QAction* action : widget->actions())
            retranslate(action);
    }
}
