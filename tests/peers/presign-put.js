// Prints a presigned PUT address (Signature Version 4, query authentication, unsigned payload)
// for one object of the S3 peer, the way a storage service hands out part addresses:
//   node presign-put.js ENDPOINT REGION ACCESS_KEY SECRET_KEY BUCKET KEY
// ENDPOINT is "http://127.0.0.1:PORT". The signing is the AWS SDK's own.
'use strict';

const { SignatureV4 } = require('@smithy/signature-v4');
const { Sha256 } = require('@aws-crypto/sha256-js');

async function main() {
  const [endpoint, region, accessKeyId, secretAccessKey, bucket, key] = process.argv.slice(2);
  const url = new URL(endpoint);
  const path = '/' + bucket + '/' + key.split('/').map(encodeURIComponent).join('/');
  const signer = new SignatureV4({
    credentials: { accessKeyId, secretAccessKey },
    region,
    service: 's3',
    sha256: Sha256,
    uriEscapePath: false,
  });
  const signed = await signer.presign({
    method: 'PUT',
    protocol: url.protocol,
    hostname: url.hostname,
    port: Number(url.port),
    path,
    query: {},
    // The part's bytes are not known here: the address accepts any payload.
    headers: { host: url.host, 'x-amz-content-sha256': 'UNSIGNED-PAYLOAD' },
  }, { expiresIn: 3600 });
  const query = Object.entries(signed.query)
    .map(([k, v]) => encodeURIComponent(k) + '=' + encodeURIComponent(v))
    .join('&');
  process.stdout.write(endpoint + path + '?' + query + '\n');
}

main().catch((e) => {
  process.stderr.write(String(e && e.stack || e) + '\n');
  process.exit(1);
});
