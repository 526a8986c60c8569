#pragma once

#include <QSettings>
#include <QString>

namespace platform {

// Per-user settings of one organisation and application, in the native
// format (conf files under $XDG_CONFIG_HOME on Linux). Values of other
// applications of the same organisation never show through.
class SettingsStore {
 public:
  SettingsStore(const QString& organisation, const QString& application);

  int readInt(const QString& group, const QString& key, int fallback) const;
  void writeInt(const QString& group, const QString& key, int value);
  QString readString(const QString& group, const QString& key) const;
  void writeString(const QString& group, const QString& key, const QString& value);
  // Writes pending changes; false when the store could not be written.
  bool sync();
  // Whether the store can be created or written at all.
  bool writable() const { return settings_.isWritable(); }

 private:
  mutable QSettings settings_;
};

// A name usable as a settings file name: characters that cannot stand in a
// file name ('/', '\\', NUL and controls, and the reserved characters of other
// systems) become '_'. An empty name becomes "_".
QString settingsSafeName(const QString& name);

}  // namespace platform
