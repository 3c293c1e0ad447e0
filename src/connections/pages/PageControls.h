#pragma once

// The names of the page controls (their object names, as tests and svtool find them).

#include <QString>

namespace sv::pagecontrols {

inline const QString button_acl = QStringLiteral("button_acl");
inline const QString button_path = QStringLiteral("button_path");
inline const QString button_presigned = QStringLiteral("button_presigned");
inline const QString button_ssl = QStringLiteral("button_ssl");
inline const QString chunked = QStringLiteral("chunked");
inline const QString combobox_region = QStringLiteral("combobox_region");
inline const QString combobox_storageclass = QStringLiteral("combobox_storageclass");
inline const QString folder = QStringLiteral("folder");
inline const QString password = QStringLiteral("password");
inline const QString server = QStringLiteral("server");
inline const QString textfield_accessKey = QStringLiteral("textfield_accessKey");
inline const QString textfield_alias = QStringLiteral("textfield_alias");
inline const QString textfield_bucketname = QStringLiteral("textfield_bucketname");
inline const QString textfield_secretKey = QStringLiteral("textfield_secretKey");
inline const QString url = QStringLiteral("url");
inline const QString username = QStringLiteral("username");

} // namespace sv::pagecontrols
