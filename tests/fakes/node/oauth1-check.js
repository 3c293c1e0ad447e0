// Computes the OAuth 1.0a HMAC-SHA1 signature of one request with the npm package oauth-1.0a,
// for the Flickr fake to compare with the signature a client sent. Reads one JSON object on
// stdin: {method, url (without query), params: [[name, value]…] (every signed parameter,
// decoded), consumerKey, consumerSecret, tokenSecret}; prints {"signature": "…"}.
'use strict';
const crypto = require('crypto');
const OAuth = require('oauth-1.0a');

let input = '';
process.stdin.on('data', (d) => { input += d; });
process.stdin.on('end', () => {
    const r = JSON.parse(input);
    const oauth = OAuth({
        consumer: { key: r.consumerKey, secret: r.consumerSecret },
        signature_method: 'HMAC-SHA1',
        hash_function(base, key) {
            return crypto.createHmac('sha1', key).update(base).digest('base64');
        },
    });
    const data = {};
    for (const [name, value] of r.params) {
        if (name === 'oauth_signature') continue;
        data[name] = name in data ? [].concat(data[name], value) : value;
    }
    const signature = oauth.getSignature({ url: r.url, method: r.method, data }, r.tokenSecret, {});
    process.stdout.write(JSON.stringify({ signature }));
});
