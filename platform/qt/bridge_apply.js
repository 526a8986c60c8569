// Applies a batch of [index, property, text] changes to the elements of the
// document by index. innerText of a text area sets its value. With an
// address, only a document at exactly that address is changed: another page
// may have taken the frame's place since the host read it.
(function (changes, onlyAt) {
  if (onlyAt && location.href !== onlyAt) return 0;
  var all = document.getElementsByTagName('*');
  var applied = 0;
  for (var i = 0; i < changes.length; ++i) {
    var c = changes[i];
    var el = all[c[0]];
    if (!el) continue;
    if (c[1] === 'value') el.value = c[2];
    else if (c[1] === 'innerText') {
      if (el.tagName === 'TEXTAREA') el.value = c[2];
      else el.innerText = c[2];
    } else if (c[1] === 'className') el.className = c[2];
    ++applied;
  }
  return applied;
})
