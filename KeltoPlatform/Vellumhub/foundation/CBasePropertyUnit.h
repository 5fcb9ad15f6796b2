#pragma once
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One named property value with its secondary values. A reference property
// is one unit: the value is the text shown to the user, the aliases name the
// companion properties (companion name -> sub-key) and the sub-values hold
// their values, so the companions can be read and written through the unit.
class CBasePropertyUnit {
public:
    CBasePropertyUnit() = default;
    explicit CBasePropertyUnit(const QString& value);

    // Where the value came from: 1 for the CAD side, kFormOrigin for a value
    // the server saved or the user chose in a form, 0 otherwise. In a merge
    // the unit of higher origin wins.
    static constexpr int kFormOrigin = 2;
    int origin() const { return m_origin; }
    void setOrigin(int origin) { m_origin = origin; }

    QString getValue() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    bool isEmpty() const { return m_value.isEmpty(); }
    // "true" in any letter case.
    bool isTrue() const;
    void clear();
    // Strips the characters of `set` from both ends of the value; an empty
    // set stands for space, carriage return and line feed (not tab).
    void trim(const QString& set = QString());

    // The sub-value of a name, through its alias when it is one; a null text
    // when there is none.
    QString subValue(const QString& name) const;
    // Ignored for an empty name.
    void setSubValue(const QString& name, const QString& text);
    QStringList subKeys() const { return m_subValues.keys(); }
    QMap<QString, QString>& subValueMapRef() { return m_subValues; }
    const QMap<QString, QString>& subValueMap() const { return m_subValues; }

    bool hasAliases() const { return !m_aliases.isEmpty(); }
    bool isAlias(const QString& name) const { return m_aliases.contains(name); }
    const QMap<QString, QString>& aliases() const { return m_aliases; }
    void setAliases(const QMap<QString, QString>& aliases) { m_aliases = aliases; }

private:
    QString subKey(const QString& name) const;

    int m_origin = 0;
    QString m_value{QLatin1String("")};
    QMap<QString, QString> m_aliases;
    QMap<QString, QString> m_subValues;
};

Q_DECLARE_METATYPE(CBasePropertyUnit)
