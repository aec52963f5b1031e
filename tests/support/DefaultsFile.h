#pragma once
// The user defaults as a file holds them (its magic number, then the values), read without
// the app's own reader: what a later start of the app would find.
#include <QDataStream>
#include <QFile>
#include <QVariantMap>

inline QVariantMap defaultsOnDisk(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    QVariantMap values;
    in >> magic >> values;
    return values;
}
