// Injected by the host into every document, in its own script world. Reports
// clicks on elements with an id to the host. Pages carry no script of ours.
(function () {
  if (window.__hostBridgeInstalled) return;
  window.__hostBridgeInstalled = true;

  var isTop = window.top === window;
  // Only the program's own (local) pages have a bridge: clicks in pages from
  // the web are never reported, and events that frames post are taken only
  // from local frames.
  var isLocal = location.protocol === 'file:';

  function fromLocalFrame(source) {
    try {
      return source !== null && source !== window && source.location.protocol === 'file:';
    } catch (e) {
      return false;  // a frame of another origin
    }
  }
  var receiver = null;
  var waiting = [];

  function deliver(type, id) {
    if (receiver) receiver.onEvent(type, id);
    else waiting.push([type, id]);
  }

  function send(type, id) {
    // Sub-frames have no channel of their own; they hand the event to the top.
    if (isTop) deliver(type, id);
    else window.top.postMessage({ hostBridgeEvent: [type, id] }, '*');
  }

  if (isTop) {
    // The document is there to click in once it is parsed, whatever its
    // images and frames still wait for: the host takes clicks from then on.
    if (isLocal) {
      var href = location.href;
      if (document.readyState === 'loading')
        document.addEventListener('DOMContentLoaded', function () { deliver('ready', href); });
      else
        deliver('ready', href);
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      receiver = channel.objects.hostBridge;
      for (var i = 0; i < waiting.length; ++i) receiver.onEvent(waiting[i][0], waiting[i][1]);
      waiting = [];
    });
    window.addEventListener('message', function (ev) {
      var e = ev.data && ev.data.hostBridgeEvent;
      if (!isLocal || !e || e.length !== 2 || !fromLocalFrame(ev.source)) return;
      deliver(String(e[0]), String(e[1]));
    });
  }

  // Capture phase, so a page that stops propagation cannot hide a click. As
  // the click bubbles, it reaches every element with an id on the way from
  // the target upwards; each is reported, in that order.
  document.addEventListener('click', function (ev) {
    if (!isLocal) return;
    for (var el = ev.target; el && el.nodeType === 1; el = el.parentElement) {
      if (el.id) send('click', el.id);
    }
  }, true);
})();
