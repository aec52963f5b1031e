#pragma once
// What differs between installations, as settings: the API base, the web base, the
// hotline, the push broker and the kits' keys. Read from a JSON settings file and
// the environment (COURIER_API_BASE for "apiBase", and so on; an empty variable is not
// set); the environment wins. White space around a value is no part of it, wherever it
// comes from.
//
// The process reads and checks them once where it starts (loadAtStart()): a settings file
// that cannot be used, or a value that cannot work, stops the app before anything starts
// with a message naming the file or the key and its value (a password never shown).

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace platform {

class Settings {
  public:
    static Settings& shared();

    // Reads the settings file of COURIER_SETTINGS, then `file` (--settings) when given, whose
    // keys win over the first's, and checks every value (check()). Returns what makes the
    // settings unusable, one message per problem; empty when the app can start. Keys the app
    // does not know are named in one log line per file (a few, and how many more) and
    // otherwise ignored.
    QStringList loadAtStart(const std::optional<QString>& file);
    // Loads a JSON object file; keys are the setting names below. Returns false, with why
    // in `error` (which file, and for a parse error what and where), when it cannot be read,
    // is not a JSON object of settings, or holds a number not read as written (2.10, 2^64).
    // The file is read only when it is a regular file, or a pipe that a program writes to
    // ("--settings <(...)"), and up to 1 MiB: a pipe that none writes to in a second, a
    // device or a larger file is refused. `origin`, what named the file ("--settings"), is
    // given in its messages and in the values' where().
    bool loadFile(const QString& path, QString* error = nullptr, const QString& origin = QString());
    // The values, from wherever they come, that cannot work: a base that is not an http(s)
    // URL with a host, or holds a user, a password, a port 0, a query or a fragment (a tile
    // template may have a query, and holds no placeholder the map does not fill); a broker
    // that is not mqtt(s)://host, or on port 0, its credentials given twice, the CA file of an
    // mqtts:// broker that cannot serve; a position that is not "lat,lon", an NMEA file that
    // cannot be read; an audioOutput neither on nor off. One message each, naming the key,
    // the value (passwords masked) and where it was set.
    QStringList check() const;

    QString value(const QString& key, const QString& fallback = QString()) const;
    void set(const QString& key, const QString& value);  // tests and the drive
    void resetForTests();                                // drops what was set and loaded

    // Every key the app reads.
    static const QStringList& knownKeys();

    // "http://127.0.0.1:8080" style base of the service API, no trailing slash.
    QString apiBase() const;
    // The API host as a bare name or address (the cookie domain).
    QString apiHost() const;
    QString webBase() const;
    QString hotline() const;
    QString pushBroker() const;  // mqtt://host:port or mqtts://host:port
    // The broker's credentials: "pushUser" and "pushPassword", else the user and password
    // written into the broker's URL (mqtt://user:password@host).
    QString pushUser() const;
    QString pushPassword() const;
    QString geocoderBase() const;  // Nominatim-compatible base
    QString routeBase() const;     // OSRM-compatible base
    // Map tiles in the XYZ scheme: "{base}/{z}/{x}/{y}.png", or a template holding "{z}",
    // "{x}" and "{y}". Empty (the default): the map draws no tiles.
    QString tileBase() const;
    // "audioOutput": false only when it is off ("off" or "false" in any letter case, or
    // JSON false).
    bool audioOutputOn() const;

    // "on"/"true" → true, "off"/"false" → false, in any letter case; anything else: none.
    static std::optional<bool> onOrOff(const QString& text);
    static QString envName(const QString& key);

  private:
    Settings();
    // Where `key`'s value comes from, the first that has it: the app, the environment (a
    // variable that is not empty), a settings file.
    enum class Source { None, App, Environment, File };
    Source sourceOf(const QString& key) const;
    // Where `key`'s value comes from: "in FILE, named by --settings", "from COURIER_..." or
    // "set by the app".
    QString where(const QString& key) const;
    // `key "value" (where)`, its secrets masked (Log::maskValue); `key null (where)` for a
    // file's null.
    QString described(const QString& key) const;
    // The variable of `key`, white space around it taken off.
    static QString environmentValue(const QString& key);

    QVariantMap file_;
    QHash<QString, QString> fileOf_;  // key → the settings file it came from
    QVariantMap overrides_;
};

}  // namespace platform
