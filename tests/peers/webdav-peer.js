#!/usr/bin/env node
// A second WebDAV server for the peer tests: the npm package webdav-server (version 2) serving a
// folder of the disk behind HTTP Basic authentication for one user. It answers a DELETE with 200
// where Apache answers 204, so clients are checked against both.
//
// Usage: node webdav-peer.js --directory DIR --port PORT [--address 127.0.0.1] --user NAME
//        --password PASSWORD
'use strict';

const { parseArgs } = require('node:util');
const webdav = require('webdav-server').v2;

const { values } = parseArgs({
  options: {
    directory: { type: 'string' },
    port: { type: 'string' },
    address: { type: 'string', default: '127.0.0.1' },
    user: { type: 'string' },
    password: { type: 'string' },
  },
});
const password = values.password || '';
if (!values.directory || !values.port || !values.user || !password) {
  console.error('usage: webdav-peer.js --directory DIR --port PORT --user NAME --password PASSWORD');
  process.exit(2);
}

const users = new webdav.SimpleUserManager();
const user = users.addUser(values.user, password, false);
const privileges = new webdav.SimplePathPrivilegeManager();
privileges.setRights(user, '/', ['all']);

const server = new webdav.WebDAVServer({
  hostname: values.address,
  port: Number(values.port),
  requireAuthentification: true,
  httpAuthentication: new webdav.HTTPBasicAuthentication(users, 'Skyvessel test'),
  privilegeManager: privileges,
  rootFileSystem: new webdav.PhysicalFileSystem(values.directory),
});
server.afterRequest((arg, next) => {
  console.log(`${arg.request.method} ${arg.request.url} ${arg.response.statusCode}`);
  next();
});
server.start(() => console.log(`listening on ${values.address}:${values.port}`));
