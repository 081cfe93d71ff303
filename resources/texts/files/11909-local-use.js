// Stored card HTML on its way into the editor: the fragment is the page's body.
// Audio and video elements are reduced to the bare form the converter turns into
// placeholders: the media name in src (taken from a <source> child when src is
// missing), no children and no player attributes. Answers the body's content.
(function () {
    var players = document.body.querySelectorAll('audio, video');
    for (var i = 0; i < players.length; ++i) {
        var player = players[i];
        if (!player.getAttribute('src')) {
            var source = player.querySelector('source[src]');
            if (source) {
                player.setAttribute('src', source.getAttribute('src'));
            }
        }
        while (player.firstChild) {
            player.removeChild(player.firstChild);
        }
        ['controls', 'autoplay', 'loop', 'muted', 'preload', 'poster'].forEach(function (name) {
            player.removeAttribute(name);
        });
    }
    return document.body.innerHTML;
})()
