<script>
(function () {
  // The file next to this page is AES-256-CBC ciphertext (PKCS#7 padding, zero IV); the key is
  // the text after "#dec=" in the page address, its 32 characters used as the key bytes.
  var m = /[#&]dec=([0-9a-fA-F]{32})/.exec(window.location.hash);
  var button = document.getElementById('download-button');
  if (!m || !button || !window.crypto || !window.crypto.subtle) return;
  var key = new TextEncoder().encode(m[1]);
  var name = (button.getAttribute('download') || 'download').replace(/\.enc$/, '');
  var source = button.getAttribute('href');
  button.setAttribute('download', name);
  button.addEventListener('click', function (event) {
    if (button.dataset.decrypted) return;
    event.preventDefault();
    button.textContent = 'Decrypting…';
    fetch(source).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    }).then(function (data) {
      return crypto.subtle.importKey('raw', key, { name: 'AES-CBC' }, false, ['decrypt'])
        .then(function (k) { return crypto.subtle.decrypt({ name: 'AES-CBC', iv: new Uint8Array(16) }, k, data); });
    }).then(function (plain) {
      button.href = URL.createObjectURL(new Blob([plain]));
      button.dataset.decrypted = '1';
      button.textContent = 'Download';
      button.click();
    }).catch(function () {
      button.textContent = 'The file could not be decrypted';
    });
  });
})();
</script>
