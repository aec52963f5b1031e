#pragma once
// What the device keeps of one courier, and its end at the sign-out.
//
// The offline copies of the accepted and finished order lists ("bendiAcceptAry",
// "bendiFinishAry") and of the current task's detail ("DataOrderDetail") are stored in the
// user defaults as they always were, each with the id of the courier they were fetched for
// beside it (key + "Courier"). A copy is shown only to that courier: one stored for another
// courier, or for none, reads as absent.
//
// The sign-out removes what is left of the courier on the device: these copies with their
// ids, the last announcement's audio ("tts.pcm", which speaks a customer's address) and the
// photos of the photo folder (identity, goods and head photos).

#include <QString>
#include <QStringList>
#include <QVariant>

class CourierTraces {
  public:
    static inline const QString kAcceptCopy = QStringLiteral("bendiAcceptAry");
    static inline const QString kFinishCopy = QStringLiteral("bendiFinishAry");
    static inline const QString kTaskCopy = QStringLiteral("DataOrderDetail");
    static inline const QString kSpeechFile = QStringLiteral("tts.pcm");

    static QStringList copyKeys() { return {kAcceptCopy, kFinishCopy, kTaskCopy}; }
    // Where the id of a copy's courier is kept.
    static QString ownerKey(const QString& copyKey) { return copyKey + QStringLiteral("Courier"); }

    // The id of the courier signed in on this device: that of the last sign-in reply's
    // courier record, else the session's id; empty when none is known.
    static QString signedInCourier();

    // Stores `value` under `copyKey` for `courierId`; with no courier known nothing can be
    // shown from it later, so the copy is removed instead. Written through at once.
    static void storeCopy(const QString& copyKey, const QVariant& value, const QString& courierId);
    // The copy under `copyKey` when it was stored for `courierId` (not empty); else invalid.
    static QVariant copyFor(const QString& copyKey, const QString& courierId);

    // The sign-out's part: the copies and their ids, the speech file and the photos.
    static void removeAtSignOut();
};
