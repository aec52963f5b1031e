#pragma once
// Declarative description of a record: its class name and its fields in order, each with
// its kind, its property name, its JSON key and the way to reach the member in a record.
// One description per record type, built once with RecordTypeBuilder; the generic Mapper
// and the keyed archive of the records work from it.
//
// Field kinds and their member types:
//   Text      QString      a null QString is absent; an empty, non-null one is the empty text
//   Integer   qint64
//   Real      double
//   Boolean   bool
//   Array     QJsonArray   elements as received; an empty array counts as absent
//   TextList  QStringList  an empty list counts as absent
//   Record    std::shared_ptr<Sub>, nullptr is absent

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

enum class FieldKind { Text, Integer, Real, Boolean, Array, TextList, Record };

class RecordType;

struct RecordField {
    FieldKind kind = FieldKind::Text;
    QString name;  // property name
    QString key;   // JSON key (the property name unless renamed)
    // Address of the member inside a record of the owning type.
    std::function<void*(void*)> member;

    // Record fields only: the nested type, and access to the shared_ptr<Sub> member.
    const RecordType& (*subType)() = nullptr;
    void* (*makeSub)(void* memberPtr) = nullptr;          // replaces with a fresh Sub
    const void* (*sub)(const void* memberPtr) = nullptr;  // the Sub, or nullptr

    void* at(void* record) const { return member(record); }
    const void* at(const void* record) const { return member(const_cast<void*>(record)); }
};

class RecordType {
  public:
    const QString& className() const { return className_; }
    const QList<RecordField>& fields() const { return fields_; }
    // By property name / by JSON key; nullptr when there is none.
    const RecordField* field(const QString& name) const;
    const RecordField* fieldForKey(const QString& key) const;

  private:
    template <class R>
    friend class RecordTypeBuilder;
    RecordType() = default;

    QString className_;
    QList<RecordField> fields_;
    QHash<QString, qsizetype> byName_;
    QHash<QString, qsizetype> byKey_;
};

// Builds the description of record R from pointers to its members, in field order:
//   static const RecordType type = RecordTypeBuilder<Order>("Order")
//       .text("ID", &Order::ID, "id").integer("type", &Order::type).build();
// A duplicate property name or JSON key is a programming error and aborts at first use.
template <class R>
class RecordTypeBuilder {
  public:
    explicit RecordTypeBuilder(const char* className) {
        type_.className_ = QString::fromLatin1(className);
    }

    RecordTypeBuilder& text(const char* name, QString R::*m, const char* key = nullptr) {
        return add(FieldKind::Text, name, key, m);
    }
    RecordTypeBuilder& integer(const char* name, qint64 R::*m, const char* key = nullptr) {
        return add(FieldKind::Integer, name, key, m);
    }
    RecordTypeBuilder& real(const char* name, double R::*m, const char* key = nullptr) {
        return add(FieldKind::Real, name, key, m);
    }
    RecordTypeBuilder& boolean(const char* name, bool R::*m, const char* key = nullptr) {
        return add(FieldKind::Boolean, name, key, m);
    }
    RecordTypeBuilder& array(const char* name, QJsonArray R::*m, const char* key = nullptr) {
        return add(FieldKind::Array, name, key, m);
    }
    RecordTypeBuilder& textList(const char* name, QStringList R::*m, const char* key = nullptr) {
        return add(FieldKind::TextList, name, key, m);
    }
    template <class Sub>
    RecordTypeBuilder& record(const char* name, std::shared_ptr<Sub> R::*m,
                              const char* key = nullptr) {
        add(FieldKind::Record, name, key, m);
        RecordField& f = type_.fields_.last();
        f.subType = &Sub::recordType;
        f.makeSub = [](void* p) -> void* {
            auto& ptr = *static_cast<std::shared_ptr<Sub>*>(p);
            ptr = std::make_shared<Sub>();
            return ptr.get();
        };
        f.sub = [](const void* p) -> const void* {
            return static_cast<const std::shared_ptr<Sub>*>(p)->get();
        };
        return *this;
    }

    RecordType build() { return type_; }

  private:
    template <class T>
    RecordTypeBuilder& add(FieldKind kind, const char* name, const char* key, T R::*m) {
        RecordField f;
        f.kind = kind;
        f.name = QString::fromLatin1(name);
        f.key = key ? QString::fromLatin1(key) : f.name;
        f.member = [m](void* r) -> void* { return &(static_cast<R*>(r)->*m); };
        if (type_.byName_.contains(f.name) || type_.byKey_.contains(f.key))
            qFatal("RecordType %s: field %s declared twice", qPrintable(type_.className_), name);
        type_.byName_.insert(f.name, type_.fields_.size());
        type_.byKey_.insert(f.key, type_.fields_.size());
        type_.fields_.append(std::move(f));
        return *this;
    }

    RecordType type_;
};

}  // namespace platform
