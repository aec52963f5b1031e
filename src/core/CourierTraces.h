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
// ids, the last announcement's audio ("tts.pcm", which speaks a customer's address), the
// photos of the photo folder (identity, goods and head photos), the image cache (his head
// photo, his customers' photos, the map around his tasks) and what the holders keep of him
// in memory.
//
// The device records whose traces it holds ("tracesCourier": the courier of the last sign-in
// since the last sign-out). A sign-in of another courier, where the former one did not sign
// out (the app was ended, crashed or its sign-out could not be stored), removes the former
// one's traces first, as the sign-out does, and renews the push registration, so that the
// new courier binds a fresh id and the former one's pushes reach no one.

#include <QString>
#include <QStringList>
#include <QVariant>

class CourierTraces {
  public:
    static inline const QString kAcceptCopy = QStringLiteral("bendiAcceptAry");
    static inline const QString kFinishCopy = QStringLiteral("bendiFinishAry");
    static inline const QString kTaskCopy = QStringLiteral("DataOrderDetail");
    static inline const QString kSpeechFile = QStringLiteral("tts.pcm");
    static inline const QString kOwnerKey = QStringLiteral("tracesCourier");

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

    // The courier whose traces the device holds; empty when it holds nobody's. (A device
    // that kept copies before this record existed holds their courier's.)
    static QString tracesOwner();
    // Whether the device holds any file a courier left (the speech file, photos, the image
    // cache's pictures): with no owner recorded, such traces count as another courier's.
    static bool anyLeft();

    // A sign-in of `courierId` succeeded. When the device holds another courier's traces,
    // `endsEarlierSession` first ends the platform session (his requests' replies are
    // dropped, the screens kept for them go: the SMS sign-in, which may come while his
    // screens are alive), then his traces go as at the sign-out and the push registration is
    // renewed (so too for traces whose courier is not recorded). The device then holds
    // `courierId`'s (nothing is recorded for an empty id). Returns whether another courier's traces
    // went.
    static bool signedIn(const QString& courierId, bool endsEarlierSession);

    // The sign-out's part: the copies and their ids, the speech file, the photos, the image
    // cache, the holders' values of the courier, and the record of whose traces these were.
    static void removeAtSignOut();
};
