/*
 * Wraps a per-user QSettings store: every read and write first joins group and key into one path.
 * settingsSafeName turns any name into one usable as a settings file name.
 */
#include "platform/qt/settings_store.h"

namespace platform {

SettingsStore::SettingsStore(const QString& organisation, const QString& application)
    : settings_(QSettings::NativeFormat, QSettings::UserScope, organisation, application) {
  // Without this, keys missing here would be read from the organisation-wide and system stores.
  settings_.setFallbacksEnabled(false);
}

static QString keyOf(const QString& group, const QString& key) {
  // An empty group gives the bare key; group "a" with key "b" gives "a/b".
  return group.isEmpty() ? key : group + '/' + key;
}

int SettingsStore::readInt(const QString& group, const QString& key, int fallback) const {
  bool ok = false;
  // A missing or non-numeric value fails toInt, so the fallback is returned.
  int v = settings_.value(keyOf(group, key)).toInt(&ok);
  return ok ? v : fallback;
}

void SettingsStore::writeInt(const QString& group, const QString& key, int value) {
  settings_.setValue(keyOf(group, key), value);
}

QString SettingsStore::readString(const QString& group, const QString& key) const {
  return settings_.value(keyOf(group, key)).toString();
}

void SettingsStore::writeString(const QString& group, const QString& key, const QString& value) {
  settings_.setValue(keyOf(group, key), value);
}

bool SettingsStore::sync() {
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

QString settingsSafeName(const QString& name) {
  QString out;
  for (QChar c : name) {
    const bool bad = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
    out += bad ? QChar('_') : c;
  }
  // A name left empty, or one that would mean the current or parent folder, becomes a single
  // underscore.
  if (out.isEmpty() || out == "." || out == "..") out = QStringLiteral("_");
  return out;
}

}  // namespace platform
