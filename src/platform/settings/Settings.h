#pragma once
// What differs between installations, as settings: the API base, the web base, the
// hotline, the push broker and the kits' keys. Read from a JSON settings file and
// the environment (COURIER_API_BASE for "apiBase", and so on); the environment wins.

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace platform {

class Settings {
  public:
    static Settings& shared();

    // Loads a JSON object file; keys are the setting names below. Missing file: no change.
    bool loadFile(const QString& path);
    QString value(const QString& key, const QString& fallback = QString()) const;
    void set(const QString& key, const QString& value);  // tests and the drive
    void resetForTests();

    // "http://127.0.0.1:8080" style base of the service API, no trailing slash.
    QString apiBase() const;
    // The API host as a bare name or address (the cookie domain).
    QString apiHost() const;
    QString webBase() const;
    QString hotline() const;
    QString pushBroker() const;    // mqtt://host:port or mqtts://host:port
    QString geocoderBase() const;  // Nominatim-compatible base
    QString routeBase() const;     // OSRM-compatible base
    // Map tiles in the XYZ scheme: "{base}/{z}/{x}/{y}.png", or a template holding "{z}",
    // "{x}" and "{y}". Empty (the default): the map draws no tiles.
    QString tileBase() const;

    static QString envName(const QString& key);

  private:
    Settings();
    QVariantMap file_;
    QVariantMap overrides_;
};

}  // namespace platform
