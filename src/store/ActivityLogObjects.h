#pragma once

// The "$objects" list of the activity log's keyed archive, built the way the log writes it:
// "$null", the root array, then per event its object followed by what it refers to that is not
// there yet (its identifier, its date, its texts; each class description where it is first
// used), and the root array's class last. Equal texts are kept once.
//
// A list can also continue one already stored: it then starts at the stored list's size, with
// the stored class descriptions and texts that the new events may share.

#include "store/ActivityLogEvent.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace sv {

class ActivityLogObjects {
public:
    inline static const QString kRootClass = QStringLiteral("NSMutableArray");

    // A new list: "$null" and the place of the root array.
    ActivityLogObjects();
    // The continuation of a stored list of `size` objects; `classes` and `texts` give the
    // indices of stored class descriptions (by class name) and of stored texts.
    ActivityLogObjects(quint64 size, QHash<QString, quint64> classes,
                       QHash<QString, quint64> texts);

    // Adds the event's objects; returns the reference to its object.
    QVariant add(const ActivityLogEvent& event);
    // Adds the root array's class description (call once, after the last event); returns the
    // reference to it.
    QVariant addRootClass();

    // The objects added (a new list: all of them, with an invalid value in the root's place).
    QVariantList& objects() { return m_objects; }
    // The index the next object gets.
    quint64 size() const { return m_base + quint64(m_objects.size()); }

private:
    QVariant append(const QVariant& object);
    QVariant classRef(const QString& name, const QStringList& chain);
    QVariant textRef(const QString& text);

    quint64 m_base = 0;
    QVariantList m_objects;
    QHash<QString, quint64> m_classes;
    QHash<QString, quint64> m_texts;
};

} // namespace sv
