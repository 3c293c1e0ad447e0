#!/usr/bin/env node
// The reference side of bench/s3-upload: the same upload with the AWS SDK for JavaScript
// (@aws-sdk/client-s3 from tests/peers), done the way the transfer manager does it: one PUT up
// to 50,000,000 bytes, else a multipart upload of 25,000,000-byte parts sent one after another,
// each part read from the file into memory and signed with its SHA-256 (plain http).
//
// Usage: node s3-upload-sdk.js ENDPOINT_URL BUCKET KEY FILE
// Prints "seconds <wall time>".
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const {
  S3Client, PutObjectCommand, CreateMultipartUploadCommand, UploadPartCommand,
  CompleteMultipartUploadCommand, AbortMultipartUploadCommand,
} = require(path.join(__dirname, '../tests/peers/node_modules/@aws-sdk/client-s3'));

const THRESHOLD = 50000000;
const PART_SIZE = 25000000;

async function readRange(handle, offset, length) {
  const buffer = Buffer.allocUnsafe(length);
  let done = 0;
  while (done < length) {
    const { bytesRead } = await handle.read(buffer, done, length - done, offset + done);
    if (bytesRead === 0) throw new Error('the file became shorter');
    done += bytesRead;
  }
  return buffer;
}

async function main() {
  const [endpoint, bucket, key, file] = process.argv.slice(2);
  if (!file) {
    console.error('usage: s3-upload-sdk.js ENDPOINT_URL BUCKET KEY FILE');
    process.exit(2);
  }
  const client = new S3Client({
    endpoint, region: 'us-east-1', forcePathStyle: true,
    credentials: { accessKeyId: 'S3RVER', secretAccessKey: 'S3RVER' },
    // No extra CRC checksums: the manager signs the SHA-256 of each body and nothing more.
    requestChecksumCalculation: 'WHEN_REQUIRED',
    responseChecksumValidation: 'WHEN_REQUIRED',
  });
  const ContentType = 'application/octet-stream';
  const started = process.hrtime.bigint();
  const size = fs.statSync(file).size;
  const handle = await fs.promises.open(file, 'r');
  try {
    if (size <= THRESHOLD) {
      const Body = await readRange(handle, 0, size);
      await client.send(new PutObjectCommand({ Bucket: bucket, Key: key, Body, ContentType }));
    } else {
      const { UploadId } = await client.send(
        new CreateMultipartUploadCommand({ Bucket: bucket, Key: key, ContentType }));
      try {
        const Parts = [];
        for (let offset = 0, PartNumber = 1; offset < size; offset += PART_SIZE, PartNumber++) {
          const Body = await readRange(handle, offset, Math.min(PART_SIZE, size - offset));
          const { ETag } = await client.send(new UploadPartCommand({
            Bucket: bucket, Key: key, UploadId, PartNumber, Body, ContentLength: Body.length,
          }));
          Parts.push({ ETag, PartNumber });
        }
        await client.send(new CompleteMultipartUploadCommand({
          Bucket: bucket, Key: key, UploadId, MultipartUpload: { Parts },
        }));
      } catch (error) {
        await client.send(new AbortMultipartUploadCommand({ Bucket: bucket, Key: key, UploadId }))
          .catch(() => {});
        throw error;
      }
    }
  } finally {
    await handle.close();
  }
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  console.log(`seconds ${seconds.toFixed(3)}`);
}

main().catch(error => {
  console.error(`s3-upload-sdk: ${error && error.stack ? error.stack : error}`);
  process.exit(1);
});
