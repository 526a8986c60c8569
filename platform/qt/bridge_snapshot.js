// Snapshot of the elements whose id starts with PREFIX, in document order,
// with their index among all elements. A text area reports its current value
// (what the user typed, not its initial text), with line breaks as CR LF, the
// way the programs keep multi-line answers. The document's address comes
// first, so the host can tell whose page it read.
(function (prefix) {
  var all = document.getElementsByTagName('*');
  var out = [];
  for (var i = 0; i < all.length; ++i) {
    var el = all[i];
    var id = el.id || '';
    if (id.lastIndexOf(prefix, 0) !== 0) continue;
    var tag = el.tagName;
    var text = (tag === 'INPUT' || tag === 'TEXTAREA') ? String(el.value) : String(el.innerText);
    out.push([i, id, tag === 'INPUT' ? 1 : 0, text.replace(/\r?\n/g, '\r\n')]);
  }
  return [location.href, out];
})
