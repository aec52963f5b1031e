#pragma once
// The speech kit's utility object, made once at start-up from the initialisation text
// ("appid=%@" with the speech service's application id, a setting). It keeps the id;
// the local synthesizer needs no service account.

#include <QString>

namespace platform {

class SpeechUtility {
  public:
    // Makes (or remakes) the one utility from "key=value" pairs separated by ",".
    static SpeechUtility* createUtility(const QString& params);
    // The utility made last; nullptr before createUtility().
    static SpeechUtility* getUtility();
    static void resetForTests();

    QString params() const { return params_; }
    QString appId() const { return appId_; }

  private:
    QString params_;
    QString appId_;
};

}  // namespace platform
