#!/usr/bin/env node
// The reference side of bench/azure-upload: the same upload with the Azure Storage SDK for
// JavaScript (@azure/storage-blob from tests/peers): BlockBlobClient.uploadFile with the same
// block size and concurrency as ours, blocks for anything larger than one block.
//
// Usage: node azure-upload-sdk.js CONTAINER_URL_WITH_TOKEN BLOB FILE BLOCK_SIZE CONCURRENCY
// Prints "seconds <wall time>".
'use strict';

const path = require('node:path');
const { ContainerClient } = require(path.join(__dirname, '../tests/peers/node_modules/@azure/storage-blob'));

async function main() {
  const [url, blob, file, blockSize, concurrency] = process.argv.slice(2);
  if (!concurrency) {
    console.error('usage: azure-upload-sdk.js CONTAINER_URL BLOB FILE BLOCK_SIZE CONCURRENCY');
    process.exit(2);
  }
  const client = new ContainerClient(url).getBlockBlobClient(blob);
  const started = process.hrtime.bigint();
  await client.uploadFile(file, {
    blockSize: Number(blockSize),
    maxSingleShotSize: Number(blockSize),
    concurrency: Number(concurrency),
    blobHTTPHeaders: { blobContentType: 'application/octet-stream' },
  });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  console.log(`seconds ${seconds.toFixed(3)}`);
}

main().catch((error) => {
  console.error(`azure-upload-sdk: ${error.message}`);
  process.exit(1);
});
