#pragma once
// The district list that ships with the application: provinces, their cities and
// the cities' districts, read from the property list "districtMGE.plist" in the
// application's resources. Every entry on every level has the same three parts as
// in the property list: "DivisionCode", "DivisionName" and "DivisionSub".
//
// The reader never fails loudly: input that is missing, not well-formed, not a
// property list of this shape, nested too deeply or too large gives an empty list
// and one log line. An entry without a name or code keeps an empty text there, and
// an entry without "DivisionSub" has no entries below it, as the picker expects.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

struct Division {
    QString code;         // "DivisionCode", handed back unchanged (integers read as their digits)
    QString name;         // "DivisionName"
    QList<Division> sub;  // "DivisionSub": a province's cities, a city's districts; empty below
};

class DistrictList {
  public:
    static constexpr const char* kResourcePath = ":/districtMGE.plist";
    static constexpr qsizetype kMaxBytes = 16 * 1024 * 1024;
    // Deepest element nesting accepted anywhere in the document. The list itself
    // needs 9 (plist, dict, three array/dict levels and a value).
    static constexpr int kMaxDepth = 32;

    DistrictList() = default;

    // The list bundled in the application's resources; read anew on every call.
    static DistrictList load();
    static DistrictList fromFile(const QString& path);
    // Any bytes at all; also the entry point for fuzzing.
    static DistrictList fromXml(const QByteArray& xml);

    // The value of "Division": the provinces, in the order of the list.
    const QList<Division>& provinces() const { return provinces_; }
    bool isEmpty() const { return provinces_.isEmpty(); }

    // The list as the property list's root dictionary: {"Division": [ {"DivisionCode",
    // "DivisionName", "DivisionSub"}, ... ]}; "DivisionSub" only where an entry has entries.
    QVariantMap toDictionary() const;

  private:
    static DistrictList parse(const QByteArray& xml, const QString& origin);
    QList<Division> provinces_;
};
