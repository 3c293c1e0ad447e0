#pragma once

#include "ProcessRun.h"

// Small pieces the peers share: running a setup tool, writing files, a self-signed certificate,
// and handing folders to the unprivileged account that servers started as root drop to.

#include "platform/Error.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace sv::test {

// Setup tools print to one stream: `out` holds stdout and stderr together.
using ToolRun = ProcessRun;

// Runs a short setup tool (openssl, htpasswd, pure-pw…) with `input` on its stdin; 60 s at most.
ToolRun runTool(const QString& program, const QStringList& arguments, const QByteArray& input = {});

// An error of the test-peer domain: "<peer> peer: <message>".
Error peerError(const QString& peer, const QString& message);

Status writePeerFile(const QString& path, const QByteArray& bytes,
                     QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner);

// Servers that start as root and drop privileges (pure-ftpd, Apache) work as this account
// ("nobody"); when the tests do not run as root the servers keep the tests' own account.
constexpr unsigned kServiceUid = 65534;
constexpr unsigned kServiceGid = 65534;
bool runsAsRoot();
// Gives `path` and everything below it to the service account (nothing to do unless root).
Status handToServiceAccount(const QString& path);
// Lets other accounts pass through (not list) a peer's private folder, so a server that dropped
// privileges reaches the data folder inside it.
Status letServiceAccountThrough(const QString& folder);

// Writes `bytes` to `root`/`relativePath` (folders created) owned by the service account, so the
// server can overwrite, rename and delete it as if it had been uploaded.
Status placeServedFile(const QString& root, const QString& relativePath, const QByteArray& bytes);

// tests/peers in the source tree, where package.json and the peers' node scripts are.
QString peersSourceFolder();
// Fails with advice unless the npm package `module` is installed below peersSourceFolder() and
// node is on PATH.
Status checkNodeModule(const QString& peer, const QString& module);

// A self-signed certificate for 127.0.0.1 and localhost (RSA 2048, valid for two days) and its
// unencrypted key, in PEM files. The certificate is its own authority: clients trust it by
// using certificatePath as their CA file.
Status makeSelfSignedCertificate(const QString& certificatePath, const QString& keyPath);

} // namespace sv::test
