#!/usr/bin/env node
// The reference side of bench/autodelete: the AWS SDK for JavaScript (@aws-sdk/client-s3 from
// tests/peers) on the same keys, one request at a time as the automatic-deletion pass sends them.
//
//   node autodelete-sdk.js put|delete ENDPOINT_URL BUCKET REGION PREFIX COUNT
//
// "put" stores COUNT small objects "<PREFIX><n>.png" (the fixture, not timed); "delete" deletes
// them one after another and prints "seconds <wall time>".
'use strict';

const path = require('node:path');
const { S3Client, PutObjectCommand, DeleteObjectCommand } = require(
  path.join(__dirname, '../tests/peers/node_modules/@aws-sdk/client-s3'));

async function main() {
  const [verb, endpoint, bucket, region, prefix, countText] = process.argv.slice(2);
  const count = Number(countText);
  if (!['put', 'delete'].includes(verb) || !(count > 0)) {
    console.error('usage: autodelete-sdk.js put|delete ENDPOINT_URL BUCKET REGION PREFIX COUNT');
    process.exit(2);
  }
  const client = new S3Client({
    endpoint, region, forcePathStyle: true,
    credentials: { accessKeyId: 'S3RVER', secretAccessKey: process.env.SV_S3_SECRET || 'S3RVER' },
    requestChecksumCalculation: 'WHEN_REQUIRED',
    responseChecksumValidation: 'WHEN_REQUIRED',
  });
  const started = process.hrtime.bigint();
  for (let n = 0; n < count; n++) {
    const Key = `${prefix}${n}.png`;
    if (verb === 'put') {
      await client.send(new PutObjectCommand({
        Bucket: bucket, Key, Body: Buffer.from(`\x89PNG ${n}`), ContentType: 'image/png',
      }));
    } else {
      await client.send(new DeleteObjectCommand({ Bucket: bucket, Key }));
    }
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  if (verb === 'delete') console.log(`seconds ${seconds.toFixed(3)}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
