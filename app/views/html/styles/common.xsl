<?xml version="1.0" encoding="utf-8"?>
<!-- Shared parts of the program's pages: look, the page functions the program
     calls (changeprice, changeRating), texts from window.external.GetString,
     and quoting of values that go into script strings. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <!-- A value as the inside of a single-quoted script string: backslash and
       apostrophe get a backslash, line breaks become blanks. -->
  <xsl:template name="js">
    <xsl:param name="s"/>
    <xsl:variable name="flat" select="translate($s, '&#10;&#13;', '  ')"/>
    <xsl:choose>
      <xsl:when test="contains($flat, '\')">
        <xsl:call-template name="js-apos">
          <xsl:with-param name="s" select="substring-before($flat, '\')"/>
        </xsl:call-template>
        <xsl:text>\\</xsl:text>
        <xsl:call-template name="js">
          <xsl:with-param name="s" select="substring-after($flat, '\')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="js-apos">
          <xsl:with-param name="s" select="$flat"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="js-apos">
    <xsl:param name="s"/>
    <xsl:choose>
      <xsl:when test='contains($s, "&apos;")'>
        <xsl:value-of select='substring-before($s, "&apos;")'/>
        <xsl:text>\'</xsl:text>
        <xsl:call-template name="js-apos">
          <xsl:with-param name="s" select='substring-after($s, "&apos;")'/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="$s"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A text of the program's string table, written where it stands. -->
  <xsl:template name="text">
    <xsl:param name="id"/>
    <script>t(<xsl:value-of select="$id"/>)</script>
  </xsl:template>

  <xsl:template name="body-class">
    <xsl:attribute name="class">
      <xsl:choose>
        <xsl:when test="/*/largefont = 'yes'">large</xsl:when>
        <xsl:otherwise>normal</xsl:otherwise>
      </xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <xsl:template name="head">
    <head>
      <style type="text/css">
        body { font-family: Segoe UI, Tahoma, Arial, sans-serif; margin: 8px 12px; color: #202020; background: #ffffff; }
        body.normal { font-size: 9pt; }
        body.large { font-size: 12pt; }
        h1 { font-size: 150%; font-weight: normal; margin: 4px 0 8px 0; color: #1f4e79; }
        h2 { font-size: 115%; font-weight: normal; margin: 14px 0 4px 0; color: #1f4e79; border-bottom: 1px solid #c8d6e5; }
        table { border-collapse: collapse; font-size: 100%; }
        td, th { padding: 2px 10px 2px 0; vertical-align: top; text-align: left; }
        th { font-weight: normal; color: #606060; white-space: nowrap; }
        .link { color: #0b5cad; cursor: pointer; text-decoration: underline; }
        .button { display: inline-block; padding: 3px 10px; margin: 2px 6px 2px 0; border: 1px solid #8fa9c6;
                  background: #eef3f8; color: #1f4e79; cursor: pointer; }
        .new { font-weight: bold; }
        .warn { color: #b03000; font-weight: bold; }
        .muted { color: #808080; }
        .star { cursor: pointer; color: #c0c0c0; font-size: 120%; }
        .star.on { color: #e0a000; }
        .gauge span { display: inline-block; width: 10px; height: 12px; margin-right: 2px; background: #dde5ee; }
        .gauge span.on { background: #d05a00; }
        .count { font-size: 160%; color: #1f4e79; padding-right: 6px; }
        textarea { width: 95%; height: 4em; font-family: inherit; font-size: 100%; }
      </style>
      <script type="text/javascript">
        <xsl:text>
function t(id) { document.write(window.external.GetString(id)); }
function changeprice(id, price) { var e = document.getElementById('price' + id); if (e) e.innerText = price; }
function changeRating(rating) {
  for (var i = 1; i &lt;= 5; i++) { var s = document.getElementById('star' + i); if (s) s.className = i &lt;= rating ? 'star on' : 'star'; }
  var r = document.getElementById('rating'); if (r) r.value = rating;
}
function rate(key, rating) {
  var r = document.getElementById('rating');
  window.external.RatingChange(key, '' + r.value, '' + rating);
  changeRating(rating);
}
</xsl:text>
      </script>
    </head>
  </xsl:template>

</xsl:stylesheet>
