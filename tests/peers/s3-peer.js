#!/usr/bin/env node
// An S3 server for the peer tests: s3rver (objects kept in a folder) with the buckets made at
// start, plus the request checks s3rver leaves out, so that a faulty signer fails here as it
// would against the real service:
// - AWS Signature Version 4 (Authorization header and presigned URLs) is verified with the
//   fixed credentials S3RVER / S3RVER, the configured region and the service "s3";
// - every x-amz-* header sent must be signed, and "host" must be;
// - a hexadecimal x-amz-content-sha256 must match the body;
// - unsigned requests may only read (GET, HEAD, OPTIONS), and only when allowed;
// - aws-chunked (streaming) payloads are refused, as s3rver would store the chunk framing.
// The signature arithmetic is the AWS SDK's own (@smithy/signature-v4), so the judge is not a
// second copy of the code under test. On a mismatch the expected canonical request is logged
// and returned in the error, as the real service does.
//
// Usage: node s3-peer.js --directory DIR --port PORT [--address 127.0.0.1] [--bucket NAME]...
//        [--region us-east-1] [--no-anonymous-reads]
'use strict';

const crypto = require('node:crypto');
const { PassThrough } = require('node:stream');
const { parseArgs } = require('node:util');
const S3rver = require('s3rver');
const S3Error = require('s3rver/lib/models/error');
const { SignatureV4 } = require('@smithy/signature-v4');
const { Sha256 } = require('@aws-crypto/sha256-js');

const CREDENTIALS = { accessKeyId: 'S3RVER', secretAccessKey: 'S3RVER' };
const ALGORITHM = 'AWS4-HMAC-SHA256';
const MAX_PRESIGNED_SECONDS = 7 * 24 * 3600;

function fail(code, message, status, detail = {}) {
  const error = new S3Error(code, message, detail);
  if (status) {
    error.status = status;
    error.expose = status < 500;
  }
  return error;
}

function decode(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    throw fail('InvalidArgument', `Invalid percent-encoding: ${text}`);
  }
}

// RFC 3986 unreserved characters stay, everything else is percent-encoded.
function escapeStrict(text) {
  return encodeURIComponent(text).replace(
    /[!'()*]/g,
    c => `%${c.charCodeAt(0).toString(16).toUpperCase()}`,
  );
}

function parseQuery(raw) {
  const query = Object.create(null);
  for (const part of raw.split('&')) {
    if (!part) continue;
    const at = part.indexOf('=');
    const key = decode(at < 0 ? part : part.slice(0, at));
    const value = at < 0 ? '' : decode(part.slice(at + 1));
    query[key] = key in query ? [].concat(query[key], value) : value;
  }
  return query;
}

function parseAuthorization(header) {
  const fields = Object.create(null);
  for (const field of header.slice(ALGORITHM.length + 1).split(',')) {
    const at = field.indexOf('=');
    if (at > 0) fields[field.slice(0, at).trim()] = field.slice(at + 1).trim();
  }
  for (const name of ['Credential', 'SignedHeaders', 'Signature']) {
    if (!fields[name]) {
      throw fail(
        'AuthorizationHeaderMalformed',
        `The authorization header is malformed; missing ${name}.`,
      );
    }
  }
  return fields;
}

function readBody(stream) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    stream.on('data', chunk => chunks.push(chunk));
    stream.on('end', () => resolve(Buffer.concat(chunks)));
    stream.on('error', reject);
  });
}

// What a request claims: from its Authorization header or its presigned query.
function claimsOf(request, query) {
  const headers = request.headers;
  const authorization = headers.authorization || '';
  if (authorization.startsWith(`${ALGORITHM} `)) {
    const fields = parseAuthorization(authorization);
    return {
      presigned: false,
      credential: fields.Credential,
      signedHeaders: fields.SignedHeaders,
      signature: fields.Signature,
      longDate: headers['x-amz-date'] || '',
      payloadHash: headers['x-amz-content-sha256'] || '',
    };
  }
  if (query['X-Amz-Algorithm'] === ALGORITHM) {
    for (const name of ['X-Amz-Credential', 'X-Amz-SignedHeaders', 'X-Amz-Signature',
      'X-Amz-Date', 'X-Amz-Expires']) {
      if (typeof query[name] !== 'string') {
        throw fail('AuthorizationQueryParametersError', `Query-string authentication needs ${name}.`,
          400);
      }
    }
    return {
      presigned: true,
      credential: query['X-Amz-Credential'],
      signedHeaders: query['X-Amz-SignedHeaders'],
      signature: query['X-Amz-Signature'],
      longDate: query['X-Amz-Date'],
      expires: Number(query['X-Amz-Expires']),
      payloadHash: 'UNSIGNED-PAYLOAD',
    };
  }
  return null;
}

function checkScope(claims, region) {
  const [accessKeyId, shortDate, scopeRegion, service, terminator, ...rest] =
    claims.credential.split('/');
  if (accessKeyId !== CREDENTIALS.accessKeyId) {
    throw fail('InvalidAccessKeyId',
      'The AWS Access Key Id you provided does not exist in our records.',
      0, { AWSAccessKeyId: accessKeyId });
  }
  if (!/^\d{8}T\d{6}Z$/.test(claims.longDate)) {
    throw fail('AccessDenied', 'AWS authentication requires a valid x-amz-date (yyyyMMddTHHmmssZ).');
  }
  if (rest.length || shortDate !== claims.longDate.slice(0, 8) || service !== 's3' ||
      terminator !== 'aws4_request') {
    throw fail('AuthorizationHeaderMalformed',
      `The authorization header is malformed; the credential scope "${claims.credential}" ` +
      `should be ${accessKeyId}/${claims.longDate.slice(0, 8)}/${region}/s3/aws4_request.`);
  }
  if (scopeRegion !== region) {
    throw fail('AuthorizationHeaderMalformed',
      `The authorization header is malformed; the region '${scopeRegion}' is wrong; ` +
      `expecting '${region}'`);
  }
  if (claims.presigned) {
    const signedAt = Date.parse(claims.longDate.replace(
      /^(\d{4})(\d\d)(\d\d)T(\d\d)(\d\d)(\d\d)Z$/, '$1-$2-$3T$4:$5:$6Z'));
    if (!(claims.expires > 0 && claims.expires <= MAX_PRESIGNED_SECONDS)) {
      throw fail('AuthorizationQueryParametersError',
        'X-Amz-Expires must be between 1 and 604800 seconds.', 400);
    }
    if (Date.now() > signedAt + claims.expires * 1000) {
      throw fail('AccessDenied', 'Request has expired');
    }
  }
}

function canonicalHeadersOf(request, claims) {
  const names = claims.signedHeaders.split(';');
  if (!names.includes('host')) {
    throw fail('AccessDenied', 'The host header must be signed.');
  }
  const unsigned = Object.keys(request.headers).filter(
    name => name.startsWith('x-amz-') && !names.includes(name));
  if (unsigned.length) {
    throw fail('AccessDenied', 'There were headers present in the request which were not signed',
      0, { HeadersNotSigned: unsigned.join(', ') });
  }
  const canonical = {};
  for (const name of names) {
    const value = request.headers[name];
    if (value === undefined) {
      throw fail('AccessDenied', `The signed header "${name}" is missing from the request.`);
    }
    canonical[name] = String(value).replace(/[\r\n]/g, ' ').replace(/[ \t]+/g, ' ').trim();
  }
  return canonical;
}

async function verifySignature(request, claims, region) {
  checkScope(claims, region);
  const [rawPath, rawQuery = ''] = request.url.split(/\?(.*)/s);
  const query = parseQuery(rawQuery);
  const headers = canonicalHeadersOf(request, claims);
  const signer = new SignatureV4({
    credentials: CREDENTIALS, region, service: 's3', sha256: Sha256, uriEscapePath: false,
    applyChecksum: false,
  });
  const shortDate = claims.longDate.slice(0, 8);
  const scope = `${shortDate}/${region}/s3/aws4_request`;
  const key = signer.getSigningKey(CREDENTIALS, region, shortDate, 's3');
  // The path as sent and in strict RFC 3986 encoding: the service accepts either spelling.
  const strictPath = rawPath.split('/').map(segment => escapeStrict(decode(segment))).join('/');
  const canonicalRequests = [...new Set([rawPath, strictPath])].map(path =>
    signer.createCanonicalRequest({ method: request.method, path, query }, headers,
      claims.payloadHash));
  for (const canonicalRequest of canonicalRequests) {
    if (await signer.getSignature(claims.longDate, scope, key, canonicalRequest) ===
        claims.signature) {
      return;
    }
  }
  const stringToSign = await signer.createStringToSign(claims.longDate, scope,
    canonicalRequests[0], ALGORITHM);
  console.error(`SignatureDoesNotMatch: ${request.method} ${request.url}\n` +
    `--- expected canonical request ---\n${canonicalRequests[0]}\n` +
    `--- string to sign ---\n${stringToSign}\n---`);
  throw fail('SignatureDoesNotMatch',
    'The request signature we calculated does not match the signature you provided. ' +
    'Check your key and signing method.',
    0, { CanonicalRequest: canonicalRequests[0], StringToSign: stringToSign });
}

function checks({ region, anonymousReads }) {
  return async function verifyRequest(ctx, next) {
    const request = ctx.req;
    const [, rawQuery = ''] = request.url.split(/\?(.*)/s);
    const claims = claimsOf(request, parseQuery(rawQuery));
    if (!claims) {
      const authorization = request.headers.authorization || '';
      const versionTwo = authorization.startsWith('AWS ') || /(^|&)Signature=/.test(rawQuery);
      const read = ['GET', 'HEAD', 'OPTIONS'].includes(request.method);
      const form = request.method === 'POST' &&
        (request.headers['content-type'] || '').startsWith('multipart/form-data');
      // Version 2 signatures and browser-form uploads are checked by s3rver itself.
      if (!versionTwo && !form && !(read && anonymousReads)) {
        throw fail('AccessDenied', 'Access Denied (the request is not signed)');
      }
      return next();
    }
    if (/^STREAMING-/.test(claims.payloadHash)) {
      throw fail('NotImplemented',
        'aws-chunked payloads are not supported by this test server; sign the whole payload.');
    }
    if (!claims.presigned && !/^(UNSIGNED-PAYLOAD|[0-9a-f]{64})$/.test(claims.payloadHash)) {
      throw fail('InvalidArgument',
        'x-amz-content-sha256 must be UNSIGNED-PAYLOAD, or a valid sha256 value.');
    }
    await verifySignature(request, claims, region);
    if (/^[0-9a-f]{64}$/.test(claims.payloadHash)) {
      const body = await readBody(request);
      const computed = crypto.createHash('sha256').update(body).digest('hex');
      if (computed !== claims.payloadHash) {
        throw fail('XAmzContentSHA256Mismatch',
          "The provided 'x-amz-content-sha256' header does not match what was computed.",
          400, { ClientComputedContentSHA256: claims.payloadHash, S3ComputedContentSHA256: computed });
      }
      // s3rver reads the body from ctx.req: give it the bytes read here.
      const replay = new PassThrough();
      replay.headers = request.headers;
      replay.end(body);
      ctx.req = replay;
    }
    return next();
  };
}

async function main() {
  const { values } = parseArgs({
    options: {
      directory: { type: 'string' },
      port: { type: 'string' },
      address: { type: 'string', default: '127.0.0.1' },
      bucket: { type: 'string', multiple: true, default: [] },
      region: { type: 'string', default: 'us-east-1' },
      'no-anonymous-reads': { type: 'boolean', default: false },
    },
  });
  if (!values.directory || !values.port) {
    console.error('usage: s3-peer.js --directory DIR --port PORT [--bucket NAME]...');
    process.exit(2);
  }
  const server = new S3rver({
    directory: values.directory,
    address: values.address,
    port: Number(values.port),
    silent: false,
    configureBuckets: values.bucket.map(name => ({ name, configs: [] })),
  });
  // Right after s3rver's request logger, before it rewrites virtual-host paths.
  server.middleware.splice(1, 0, checks({
    region: values.region, anonymousReads: !values['no-anonymous-reads'],
  }));
  const { address, port } = await server.run();
  console.log(`S3 peer listening on ${address}:${port}; buckets: ${values.bucket.join(', ')}; ` +
    `region ${values.region}`);
}

main().catch(error => {
  console.error(error && error.stack ? error.stack : error);
  process.exit(1);
});
