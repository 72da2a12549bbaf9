// Pages of our own making for the full article: one that reads as an
// article with everything around it that may not be shown, and some that
// do not read as one.

// Sentences enough for Readability to take a block for an article's text.
const paragraph = (n: number) =>
  `<p>Paragraph ${n} follows the river north through the valley, past the old mill and the ferry ` +
  `landing, where the water runs deep and slow under the alders and the light falls green ` +
  `on the stones of the bank in the long evenings of the late summer months.</p>`;

/** A blog post as pages come: navigation, the article with things in it
 *  that may not be shown, a comment section and a footer. `head` goes into
 *  the page's head. */
export function articlePage(head = ""): string {
  return `<!doctype html><html><head>
    <title>Rivers of the North</title>
    <meta name="author" content="Ada Byron">
    <meta property="og:site_name" content="Field Notes">
    <script>window.ranInPage = true;</script>
    ${head}
  </head><body>
    <nav class="site-nav"><ul><li><a href="/">Home</a></li><li><a href="/archive">Archive of posts</a></li></ul></nav>
    <main><article>
      <h1>Rivers of the North</h1>
      ${paragraph(1)}
      <p>See <a href="../maps/river.html">the map</a>, <a href="#notes">the notes</a>
        and <a href="javascript:alert(1)">a trap</a>.</p>
      <figure><img src="img/river.jpg" alt="The river at dusk"><figcaption>The river at dusk.</figcaption></figure>
      <p><img src="//cdn.notes.test/ferry.png" alt="The ferry"> <img src="data:image/png;base64,AAAA" alt="Inline">
        <img src="file:///etc/passwd" alt="Local"></p>
      ${paragraph(2)}
      <script>window.ranInArticle = true;</script>
      <img src="https://notes.test/x.png" onerror="window.ranOnError = true" alt="Handler">
      <form action="/subscribe"><label>Your email address</label><input name="email"><button>Subscribe now</button></form>
      <iframe src="https://ads.test/frame">Framed advertisement</iframe>
      ${paragraph(3)}
      ${paragraph(4)}
      ${paragraph(5)}
    </article></main>
    <section id="comments" class="comments">
      <h2>Comments</h2>
      <div class="comment"><p>First! Cheap watches at the best prices, visit my site today.</p></div>
      <div class="comment"><p>Lovely walk, we did it last year with the dog and a picnic.</p></div>
    </section>
    <footer class="site-footer"><p>Copyright Field Notes. All rights reserved.</p></footer>
  </body></html>`;
}

/** Pages Readability does not take for an article, by what they are. */
export const notArticlePages: [string, string][] = [
  [
    "a sign-in page",
    `<html><head><title>Sign in</title></head><body><nav><a href="/">Home</a> <a href="/help">Help</a></nav>
      <form action="/login"><label>User name <input name="user"></label><label>Password <input type="password"></label>
      <button>Sign in</button></form><p>Forgot your password?</p></body></html>`,
  ],
  [
    "a list of links",
    `<html><body><ul>${Array.from({ length: 40 }, (_, n) => `<li><a href="/post/${n}">Post ${n}</a></li>`).join("")}</ul></body></html>`,
  ],
  ["no HTML at all", ""],
];
